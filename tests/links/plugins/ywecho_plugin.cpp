// A named plug-in for the plug-in tests: its callback has the program echo
// the text it is given, through the "send_command" service.
#include <string>

#include "links/plugin_api.h"

namespace {
YwSendCommand send_line = nullptr;
YwLookup look_up = nullptr;
}  // namespace

extern "C" void ywecho_callback(const char* text) {
    const std::string t = text ? text : "";
    if (t == "unknown-service") {
        look_up("no_such_service");
        return;
    }
    const std::string line = "echo " + t;
    send_line(line.c_str());
}

extern "C" int init(int, const char* greeting, YwRegisterCallback register_callback, YwLookup lookup) {
    look_up = lookup;
    send_line = reinterpret_cast<YwSendCommand>(lookup("send_command"));
    const std::string hello = std::string("echo ywecho got: ") + greeting;
    send_line(hello.c_str());
    register_callback("ywecho_callback");
    return 0;
}
