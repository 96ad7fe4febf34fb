// dumpOSC: the helper behind the program's `osc` link. It takes a port
// number as its only argument, listens for Open Sound Control packets on
// that UDP port of 127.0.0.1 only, and writes one text line per message to
// its standard output, flushed at once: the address without its leading
// '/', its other '/' as blanks, then the arguments, each after one blank
// (see docs/OSC.md). It ends when it is terminated or its output closes.
#include <arpa/inet.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Bundles inside bundles: deeper than this is refused, so no packet can
// nest without end.
constexpr int kBundleDepth = 16;

std::string number(const char* format, double value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

// A string argument stays on its line: control characters become blanks.
std::string one_line(const char* text) {
    std::string s = text;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return s;
}

// liblo packs the arguments as they travel, so a number may sit at any
// address: it is copied out rather than read in place.
template <class T>
T value_at(const lo_arg* a) {
    T v;
    memcpy(&v, a, sizeof v);
    return v;
}

std::string argument_text(char type, lo_arg* a) {
    char text[64];
    switch (type) {
        case LO_INT32: return std::to_string(value_at<int32_t>(a));
        case LO_INT64: return std::to_string(static_cast<long long>(value_at<int64_t>(a)));
        case LO_FLOAT: return number("%g", value_at<float>(a));
        case LO_DOUBLE: return number("%.15g", value_at<double>(a));
        case LO_STRING:
        case LO_SYMBOL: return one_line(reinterpret_cast<const char*>(a));
        case LO_CHAR: {
            const int c = static_cast<unsigned char>(value_at<int32_t>(a));
            return std::string(1, isprint(c) ? static_cast<char>(c) : ' ');
        }
        case LO_TRUE: return "1";
        case LO_FALSE: return "0";
        case LO_INFINITUM: return "Infinity";
        case LO_MIDI: {
            const auto m = value_at<std::array<uint8_t, 4>>(a);
            snprintf(text, sizeof text, "%u %u %u %u", m[0], m[1], m[2], m[3]);
            return text;
        }
        case LO_TIMETAG: {
            const auto t = value_at<lo_timetag>(a);
            return number("%.6f", t.sec + t.frac / 4294967296.0);
        }
        default: return "";   // nil and blobs have no word
    }
}

void print_message(void* data, size_t size) {
    int result = 0;
    lo_message m = lo_message_deserialise(data, size, &result);
    if (!m) return;
    char* path = lo_get_path(data, static_cast<ssize_t>(size));
    std::string line = path ? path : "";
    if (!line.empty() && line[0] == '/') line.erase(0, 1);
    for (char& c : line)
        if (c == '/') c = ' ';
    line = one_line(line.c_str());
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    const int argc = lo_message_get_argc(m);
    for (int k = 0; k < argc && types && types[k]; ++k) {
        std::string word = argument_text(types[k], argv[k]);
        if (!word.empty()) line += " " + word;
    }
    lo_message_free(m);
    line += "\n";
    if (fputs(line.c_str(), stdout) == EOF || fflush(stdout) == EOF) exit(0);   // nobody reads
}

uint32_t read_size(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A packet is a message or a bundle: "#bundle", a time tag, then elements,
// each a 32-bit size and a packet.
void print_packet(unsigned char* data, size_t size, int depth) {
    static const char kBundle[] = "#bundle";
    if (size >= 16 && memcmp(data, kBundle, sizeof kBundle) == 0) {
        if (depth >= kBundleDepth) return;
        size_t at = 16;
        while (at + 4 <= size) {
            const uint32_t n = read_size(data + at);
            at += 4;
            if (n > size - at) return;
            print_packet(data + at, n, depth + 1);
            at += n;
        }
        return;
    }
    print_message(data, size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long port = strtol(argv[1], &end, 10);
    if (!*argv[1] || *end || port < 1 || port > 65535) {
        fprintf(stderr, "%s: bad port `%s'\n", argv[0], argv[1]);
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        fprintf(stderr, "%s: can't listen on 127.0.0.1 port %ld: %s\n", argv[0], port, strerror(errno));
        return 1;
    }
    static unsigned char packet[65536];
    for (;;) {
        const ssize_t n = recv(fd, packet, sizeof packet, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 1;
        print_packet(packet, static_cast<size_t>(n), 0);
    }
}
