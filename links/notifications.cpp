#include "links/notifications.h"

#include <syslog.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "links/link_lines.h"
#include "model/arena.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "scene/specials.h"
#include "ui/windows.h"

NotifyState notify_state;

namespace {

constexpr const char* kCommandsName = "YarnworkNotification";
constexpr const char* kFolderName = "YarnworkSend";
constexpr int kPollLimit = 1000;   // bus messages taken in one poll at most

// One entry of the information dictionary, as the sender builds it.
struct Entry {
    std::string key;
    char kind;                        // 's' text, 'i' 32-bit integer, 'a' text array
    std::string text;
    int32_t number = 0;
    std::vector<std::string> texts;
};

Entry text_entry(const char* key, const std::string& value) { return {key, 's', value, 0, {}}; }

void post(sd_bus* bus, const std::string& name, const std::vector<Entry>& info) {
    if (!bus) return;
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_signal(bus, &m, kNotifyPath, kNotifyInterface, kNotifyMember);
    if (r >= 0) r = sd_bus_message_append(m, "s", name.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
    for (const Entry& e : info) {
        if (r < 0) break;
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(m, "s", e.key.c_str());
        if (r < 0) break;
        if (e.kind == 's') {
            r = sd_bus_message_append(m, "v", "s", e.text.c_str());
        } else if (e.kind == 'i') {
            r = sd_bus_message_append(m, "v", "i", e.number);
        } else {
            std::vector<char*> strv;
            for (const std::string& t : e.texts) strv.push_back(const_cast<char*>(t.c_str()));
            strv.push_back(nullptr);
            r = sd_bus_message_open_container(m, 'v', "as");
            if (r >= 0) r = sd_bus_message_append_strv(m, strv.data());
            if (r >= 0) r = sd_bus_message_close_container(m);
        }
        if (r >= 0) r = sd_bus_message_close_container(m);
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    // Posted at once: the peers run the lines in their own time.
    if (r >= 0) r = sd_bus_send(bus, m, nullptr);
    if (r >= 0) r = sd_bus_flush(bus);
    sd_bus_message_unref(m);
    if (r < 0) complain_printf("!couldn't post notification `%s': %s", name.c_str(), strerror(-r));
}

// The dictionary of a received notification; none when the body is not a
// name and a dictionary of variants.
std::optional<NotificationInfo> read_info(sd_bus_message* m) {
    if (sd_bus_message_enter_container(m, 'a', "{sv}") <= 0) return std::nullopt;
    NotificationInfo info;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(m, "s", &key) < 0) return std::nullopt;
        const char* contents = nullptr;
        if (sd_bus_message_peek_type(m, nullptr, &contents) < 0 || !contents) return std::nullopt;
        const std::string k = key, type = contents;
        if (type == "s") {
            const char* value = nullptr;
            if (sd_bus_message_read(m, "v", "s", &value) < 0) return std::nullopt;
            if (k == "Sender") info.sender = value;
            if (k == "Recipient") info.recipient = value;
        } else if (type == "i") {
            int32_t value = 0;
            if (sd_bus_message_read(m, "v", "i", &value) < 0) return std::nullopt;
            if (k == "PID") info.pid = value;
        } else if (type == "as" && k == "Commands") {
            char** strv = nullptr;
            if (sd_bus_message_enter_container(m, 'v', "as") < 0 ||
                sd_bus_message_read_strv(m, &strv) < 0 || sd_bus_message_exit_container(m) < 0)
                return std::nullopt;
            std::vector<std::string> lines;
            for (char** s = strv; s && *s; ++s) {
                lines.push_back(*s);
                free(*s);
            }
            free(strv);
            info.commands = std::move(lines);
        } else if (sd_bus_message_skip(m, "v") < 0) {
            return std::nullopt;
        }
        if (sd_bus_message_exit_container(m) < 0) return std::nullopt;
    }
    return info;
}

int on_post(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* manager = static_cast<NotificationManager*>(userdata);
    const char* name = nullptr;
    if (sd_bus_message_read(m, "s", &name) < 0 || !name) return 0;
    if (!manager->observes(name)) return 0;
    const char* signature = sd_bus_message_get_signature(m, 1);
    std::optional<NotificationInfo> info;
    if (signature && std::strcmp(signature, "sa{sv}") == 0) info = read_info(m);
    notify_state.received.emplace_back(name, std::move(info));
    return 0;
}

// Delivery, from the GLUT main loop: take what the bus has, then run it.
void poll_notifications() {
    NotifyState& s = notify_state;
    if (s.manager && s.manager->nc) {
        sd_bus* bus = s.manager->nc;
        for (int k = 0; k < kPollLimit && sd_bus_process(bus, nullptr) > 0; ++k) {
        }
    }
    std::vector<std::pair<std::string, std::optional<NotificationInfo>>> batch;
    batch.swap(s.received);
    if (!s.manager) {
        remove_main_loop_poll(poll_notifications);   // the next manager adds it again
        return;
    }
    for (auto& [name, info] : batch) {
        // A line of an earlier notification may have dropped the manager.
        if (!s.manager) break;
        s.manager->gumbytron(info ? &*info : nullptr);
    }
}

void log_manager(const char* what) {
    const NotificationManager* m = notify_state.manager.get();
    if (m) syslog(LOG_INFO, "%s: notification manager %s (%s)", what, m->myName.c_str(),
                  m->nc ? "on the bus" : "without a bus");
    else syslog(LOG_INFO, "%s: no notification manager", what);
}

}  // namespace

NotificationManager::NotificationManager() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) >= 0) {
        const std::string rule = std::string("type='signal',path='") + kNotifyPath + "',interface='" +
                                 kNotifyInterface + "',member='" + kNotifyMember + "'";
        if (sd_bus_add_match(bus, &match, rule.c_str(), on_post, this) >= 0) {
            nc = bus;
        } else {
            sd_bus_flush_close_unref(bus);
        }
    }
    if (nc) observed_.push_back(kCommandsName);
    else complain("!couldn't get default notification center!!");
    myPID = static_cast<int32_t>(getpid());
    myName = "YW" + std::to_string(myPID);
    if (notify_state.verbose) syslog(LOG_INFO, "notification name %s", myName.c_str());
    const auto& names = notify_state.option_names;
    if (names && nc) {
        message_out("Here we go...\n");
        myName = names->first;
        observed_.push_back(myName);
        otherName = names->second;
        message_printf("%s listening to %s\n", myName.c_str(), otherName->c_str());
    }
    add_main_loop_poll(poll_notifications);
}

NotificationManager::~NotificationManager() {
    // Dropping the rule keeps a dropped manager from acting again once
    // listening is turned back on.
    sd_bus_slot_unref(match);
    sd_bus_flush_close_unref(nc);
}

bool NotificationManager::observes(const std::string& name) const {
    for (const std::string& n : observed_)
        if (n == name) return true;
    return false;
}

void NotificationManager::lukki(const std::string& name, int npar) {
    if (npar == 2) myName = name;
    message_printf("name set to %s\n", myName.c_str());
}

void NotificationManager::gumbytron(const NotificationInfo* info) {
    const bool verbose = notify_state.verbose;
    if (!notify_state.listening) return;
    if (!info) {
        complain("!info is nil!\n");
        return;
    }
    if (info->sender) {
        if (verbose) message_printf("got stuff from %s", info->sender->c_str());
        if (*info->sender == myName) {
            if (verbose) message_out(", which is me, ignoring...\n");
            return;
        }
        if (verbose) message_out(", not me\n");
    }
    if (info->recipient) {
        if (*info->recipient != myName) {
            if (verbose) message_printf("message intended for %s, so ignoring...\n", info->recipient->c_str());
            return;
        }
    } else if (verbose) {
        message_out("no intended recipient found\n");
    }
    if (!info->commands) {
        complain("!couldn't find object for key `Commands'\n");
        return;
    }
    for (const std::string& line : *info->commands) {
        if (line == "@CWD") {
            sendCWD();
            continue;
        }
        buff = line;
        // Shown as it is: a composed echo line would run the text's own ';'
        // pieces as commands.
        if (params.verbose >= 2) message_printf(">>>%s<<<\n", buff.c_str());
        run_linked_line(buff);
        // The line may have dropped this manager.
        if (notify_state.manager.get() != this) return;
    }
}

void NotificationManager::broadcastStateToOther(const std::string& state) {
    if (!otherName) return;
    if (!nc) {
        complain("!there is no notification center!");
        return;
    }
    if (notify_state.verbose) {
        printf("state is `%s'\n", state.c_str());
        fflush(stdout);
    }
    record_window_geometry();
    const WindowRecord& view = windows.records[0];
    char click[64];
    snprintf(click, sizeof click, "%.0f,%.0f", view.x + view.width / 2.0, view.y + view.height / 2.0);
    post(nc, *otherName,
         {text_entry("STATE", state), text_entry("NBEADS", std::to_string(arena.bead_count)),
          text_entry("CLICKAT", click)});
}

void NotificationManager::broadcastCommands(std::vector<std::string> commands, const std::string* recipient) {
    if (notify_state.verbose) message_printf("%s broadcasting...\n", myName.c_str());
    commands.push_back("display t");
    commands.push_back("echo -f");
    std::vector<Entry> info = {{"PID", 'i', "", myPID, {}}, {"Commands", 'a', "", 0, commands},
                               text_entry("Sender", myName)};
    if (recipient) info.push_back(text_entry("Recipient", *recipient));
    post(nc, kCommandsName, info);
}

void NotificationManager::sendCommand(const std::string& text, const std::string* recipient) {
    std::vector<std::string> lines = notification_command_lines(text);
    lines.resize(lines.size() - 2);   // broadcastCommands adds the two closing lines
    broadcastCommands(std::move(lines), recipient);
}

void NotificationManager::sendViewInfo() {
    char letters[32] = {};
    show_flags_string(letters);
    char matrix[256] = {};
    print_view_matrix(matrix, sizeof matrix);
    std::vector<std::string> lines = {
        format_text("mode %s", letters),
        format_text("cradius = %f", params.cradius),
        format_text("sradius = %f", params.sradius),
        format_text("bradius = %f", params.bradius),
        format_text("vscale = %f", params.scale),
        format_text("show set %d\n", static_cast<int>(specials.flags)),
        format_text("ccmode = %d\n", params.ccmode),
        format_text("ncur = %d\n", params.ncurve),
        format_text("nseg = %d\n", params.nsegments),
        format_text("hstart = %f\n", params.hstart),
        format_text("hincr = %f\n", params.hincr),
        format_text("viewmatrix %s", matrix),
        "panel draw",
    };
    broadcastCommands(std::move(lines), nullptr);
}

void NotificationManager::sendCWD() {
    buff = current_folder();
    post(nc, kFolderName, {text_entry("CWD", buff)});
}

std::vector<std::string> notification_command_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t cut = text.find(';', start);
        lines.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    lines.push_back("display t");
    lines.push_back("echo -f");
    return lines;
}

void set_notify_names(const char* mine, const char* peer) {
    notify_state.option_names = {mine, peer};
    message_printf("\nsetNotifyNames: >%s< >%s<\n", mine, peer);
}

void notify_broadcast_file(const char* name) {
    FILE* file = find_file_open(name, "r");
    if (!file) return;
    std::vector<std::string> lines;
    std::string line;
    for (int c; (c = fgetc(file)) != EOF;) {
        line += static_cast<char>(c);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    fclose(file);
    if (notify_state.manager) notify_state.manager->broadcastCommands(std::move(lines), nullptr);
}

static void notify_command(COMMAND_ARGS) {
    NotifyState& s = notify_state;
    if (s.verbose) log_manager("notify");
    if (!s.manager) s.manager = std::make_unique<NotificationManager>();
    if (s.verbose) {
        log_manager("notify");
        message_printf("kount is %d\n", s.verbose_counter);
        syslog(LOG_INFO, "%s %d", s.manager->myName.c_str(), s.verbose_counter);
        s.verbose_counter++;
    }
    const std::string first = nargs >= 1 ? words[1] : "";
    auto joined = [&] {
        std::string text;
        for (int k = 2; k <= nargs; k++) text += std::string(words[k]) + " ";
        return text;
    };
    if (first == "listen") {
        if (nargs == 2) s.listening = ivals[1] != 0;
        if (!s.listening) message_out("not ");
        message_out("listening for notifications\n");
        if (!s.listening) s.manager.reset();
    } else if (first == "view") {
        s.manager->sendViewInfo();
    } else if (first == "state") {
        if (!s.manager) complain("!there is no notMan!!!");
        else s.manager->broadcastStateToOther(nargs >= 2 ? words[2] : "");
    } else if (first == "file") {
        if (nargs == 2) notify_broadcast_file(words[2]);
        else message_out("usage: notify file FILENAME\n");
    } else if (first == "name") {
        s.manager->lukki(nargs >= 2 ? words[2] : "", nargs);
    } else if (first == "verbose") {
        s.verbose = !s.verbose;
        message_out(s.verbose ? "on\n" : "off\n");
    } else if ((first == "send" || first == "all") && nargs > 1) {
        const std::string text = joined();
        if (!text.empty()) s.manager->sendCommand(text);
    } else if (nargs > 1) {
        const std::string text = joined();
        if (!text.empty()) s.manager->sendCommand(text, &first);
    } else {
        message_out("usage: notify RECIPIENT COMMAND\n");
        message_out("       notify all COMMAND\n");
        message_out("       where COMMAND can be several words\n");
        message_out("       use `all' to notify all listeners\n");
    }
}

void register_notify_command() {
    // It makes other programs run command lines.
    register_command("notify", notify_command, kEffectRunsPrograms);
}
