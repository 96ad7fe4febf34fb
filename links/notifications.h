// Notifications between running instances and companion programs over the
// D-Bus session bus (docs/NOTIFICATIONS.md has the wire format): a sender
// broadcasts command lines with its name and optionally the one receiver it
// means; every listening instance that is not the sender and not excluded
// runs them. Besides command lines the link posts a state message for a
// named partner and the sender's working folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

// The bus object path, interface and member of every notification.
constexpr const char* kNotifyPath = "/org/yarnwork/Notify";
constexpr const char* kNotifyInterface = "org.yarnwork.Notify";
constexpr const char* kNotifyMember = "Post";

// What one notification carries besides its name: the keys this link
// knows, each present or not.
struct NotificationInfo {
    std::optional<int32_t> pid;
    std::optional<std::vector<std::string>> commands;
    std::optional<std::string> sender, recipient;
};

class NotificationManager {
public:
    NotificationManager();   // `init`
    ~NotificationManager();  // removes the manager's match rule
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    void lukki(const std::string& name, int npar);
    void gumbytron(const NotificationInfo* info);
    void broadcastStateToOther(const std::string& state);
    void broadcastCommands(std::vector<std::string> commands, const std::string* recipient);
    void sendCommand(const std::string& text, const std::string* recipient = nullptr);
    void sendViewInfo();
    void sendCWD();
    bool observes(const std::string& name) const;

    sd_bus* nc = nullptr;             // the session bus, or none
    sd_bus_slot* match = nullptr;     // this manager's one match rule
    int32_t myPID = 0;
    std::string buff;                 // the line being run, the folder
    std::string myName;
    std::optional<std::string> otherName;

private:
    std::vector<std::string> observed_;   // notification names handed to gumbytron
};

struct NotifyState {
    std::unique_ptr<NotificationManager> manager;   // made by the first `notify`
    bool listening = false;
    bool verbose = false;            // the link's own verbose flag (`notify verbose`)
    int verbose_counter = 0;         // `notify` commands while it is on
    std::optional<std::pair<std::string, std::string>> option_names;   // -notify MINE PEER
    // Notifications the bus handed over, run after the bus is left, so that
    // a line that drops the manager never runs inside its own callback.
    std::vector<std::pair<std::string, std::optional<NotificationInfo>>> received;
};
extern NotifyState notify_state;

// -notify MINE PEER: the names every manager made later takes.
void set_notify_names(const char* mine, const char* peer);
// The command lines a text stands for: split at every ';', pieces as they
// are, then "display t" and "echo -f".
std::vector<std::string> notification_command_lines(const std::string& text);
void notify_broadcast_file(const char* name);

void register_notify_command();
