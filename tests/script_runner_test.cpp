// Runs every script case of the tests/ tree against the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ScriptCase {
    std::string file;
    std::string name;
    std::vector<std::string> input;
    std::vector<std::string> expected;
    std::vector<bool> literal_empty;   // which expected lines were written empty
    std::string args;
    int exit_code = 0;
    bool final_newline = true;
    bool subset = false;   // expected lines need only appear in order
    bool raw = false;   // keep the "Exiting Yarnwork" farewell
    bool no_other_errors = false;   // every " *** " line printed must be expected
    std::vector<std::pair<std::string, std::string>> env;   // set for the run
    std::vector<std::string> unset;                         // removed for the run
    std::vector<std::string> stderr_texts;
    std::vector<std::pair<std::string, std::string>> files;    // created before the run
    std::vector<std::string> executables;                      // those of them made executable
    std::vector<std::pair<std::string, std::string>> checks;   // compared after the run
};

std::string unescape(const std::string& line) {
    return !line.empty() && line[0] == '\\' ? line.substr(1) : line;
}

std::vector<ScriptCase> parse_cases(const fs::path& path) {
    std::vector<ScriptCase> cases;
    std::ifstream in(path);
    std::string line;
    std::string rel = fs::relative(path, YW_TESTS_DIR).string();
    // While inside @file/@check: the text collected and where it goes.
    std::string* block = nullptr;
    while (std::getline(in, line)) {
        if (block) {
            if (line == "@end") block = nullptr;
            else *block += unescape(line) + "\n";
            continue;
        }
        if (line.rfind("=== ", 0) == 0) {
            cases.push_back(ScriptCase{});
            cases.back().file = rel;
            cases.back().name = line.substr(4);
            continue;
        }
        if (cases.empty() || line.rfind("@#", 0) == 0) continue;
        ScriptCase& c = cases.back();
        if (line == "<") c.input.push_back("");
        else if (line.rfind("< ", 0) == 0) c.input.push_back(line.substr(2));
        else if (line.rfind("@args ", 0) == 0) c.args = line.substr(6);
        else if (line.rfind("@exit ", 0) == 0) c.exit_code = std::stoi(line.substr(6));
        else if (line == "@nonl") c.final_newline = false;
        else if (line == "@raw") c.raw = true;
        else if (line.rfind("@env ", 0) == 0) {
            std::string setting = line.substr(5);
            size_t eq = setting.find('=');
            c.env.emplace_back(setting.substr(0, eq),
                               eq == std::string::npos ? "" : setting.substr(eq + 1));
        } else if (line.rfind("@unset ", 0) == 0) c.unset.push_back(line.substr(7));
        else if (line == "@subset") c.subset = true;
        else if (line == "@noerrors") c.no_other_errors = true;
        else if (line.rfind("@stderr ", 0) == 0) c.stderr_texts.push_back(line.substr(8));
        else if (line.rfind("@file ", 0) == 0) {
            c.files.emplace_back(line.substr(6), "");
            block = &c.files.back().second;
        } else if (line.rfind("@exec ", 0) == 0) {
            c.files.emplace_back(line.substr(6), "");
            c.executables.push_back(line.substr(6));
            block = &c.files.back().second;
        } else if (line.rfind("@check ", 0) == 0) {
            c.checks.emplace_back(line.substr(7), "");
            block = &c.checks.back().second;
        } else {
            c.expected.push_back(unescape(line));
            c.literal_empty.push_back(line.empty());
        }
    }
    // Empty lines at the end of a case only separate it from the next one;
    // an escaped empty line ("\\") stays.
    for (auto& c : cases)
        while (!c.expected.empty() && c.literal_empty.back()) {
            c.expected.pop_back();
            c.literal_empty.pop_back();
        }
    return cases;
}

// The examples of the longer help files (home/basic/help/*.txt). After a
// line beginning "Example", each block of lines indented by four blanks,
// up to a blank line, is a session: its lines "Yarnwork> LINE" are typed,
// the others are output that must appear in that order, and the session may
// report no error that the example does not show.
std::vector<ScriptCase> parse_help_examples(const fs::path& path) {
    std::vector<ScriptCase> cases;
    std::ifstream in(path);
    std::string line;
    bool in_examples = false, in_block = false;
    const std::string indent = "    ", prompt = "Yarnwork> ";
    while (std::getline(in, line)) {
        if (line.rfind("Example", 0) == 0) {
            in_examples = true;
            in_block = false;
            continue;
        }
        if (!in_examples) continue;
        if (line.rfind(indent, 0) != 0) {
            in_block = false;
            if (!line.empty()) in_examples = false;
            continue;
        }
        if (!in_block) {
            cases.push_back(ScriptCase{});
            cases.back().file = path.filename().string();
            cases.back().name = "example_" + std::to_string(cases.size());
            cases.back().subset = true;
            cases.back().no_other_errors = true;
            in_block = true;
        }
        const std::string text = line.substr(indent.size());
        if (text.rfind(prompt, 0) == 0) cases.back().input.push_back(text.substr(prompt.size()));
        else cases.back().expected.push_back(text);
    }
    return cases;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string strip_prompts(std::string text) {
    const std::string prompt = "Yarnwork> ";
    for (size_t at; (at = text.find(prompt)) != std::string::npos;) text.erase(at, prompt.size());
    return text;
}

class ScriptCaseTest : public testing::Test {
public:
    explicit ScriptCaseTest(ScriptCase c) : case_(std::move(c)) {}
    void TestBody() override {
        char work_template[] = "/tmp/yw-case-XXXXXX";
        ASSERT_NE(mkdtemp(work_template), nullptr);
        fs::path work = work_template;
        fs::create_directories(work / "home");
        // Inputs, files, settings and expected texts may name the case
        // folder as $WORK.
        const std::string build = fs::path(YW_BINARY).parent_path().string();
        auto expand = [&](std::string value) {
            for (size_t at; (at = value.find("$WORK")) != std::string::npos;)
                value.replace(at, 5, work.string());
            for (size_t at; (at = value.find("$BUILD")) != std::string::npos;)
                value.replace(at, 6, build);
            return value;
        };
        for (auto& [name, text] : case_.files) {
            fs::create_directories((work / name).parent_path());
            std::ofstream(work / name) << expand(text);
        }
        for (auto& name : case_.executables)
            fs::permissions(work / name, fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
        {
            std::ofstream in(work / ".input");
            for (auto& l : case_.input) in << expand(l) << "\n";
        }
        auto removed = [&](const std::string& name) {
            return std::find(case_.unset.begin(), case_.unset.end(), name) != case_.unset.end();
        };
        std::string environment;
        if (!removed("HOME")) environment += " HOME='" + (work / "home").string() + "'";
        if (!removed("YARNWORK_HOME")) environment += " YARNWORK_HOME='" YW_TESTS_DIR "/../home'";
        for (auto& [name, value] : case_.env) environment += " " + name + "='" + expand(value) + "'";
        std::string removals;
        for (auto& name : case_.unset) removals += " -u " + name;
        std::string cmd = "cd '" + work.string() + "' && env" + removals + environment +
                          " '" YW_BINARY "' -nographics " + case_.args +
                          " < .input > .stdout 2> .stderr";
        int status = std::system(cmd.c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::string out = strip_prompts(slurp(work / ".stdout"));
        // Every run ends with the farewell of the orderly shutdown; cases
        // that are about it say @raw.
        const std::string farewell = "\n\nExiting Yarnwork\n\n";
        if (!case_.raw && out.size() >= farewell.size() &&
            out.compare(out.size() - farewell.size(), farewell.size(), farewell) == 0)
            out.erase(out.size() - farewell.size());
        // Every run with verbose on shows the banner, whose build date changes
        // with each build; the start-up tests check it.
        const std::string banner = "Yarnwork, compiled ";
        size_t at = out.compare(0, banner.size(), banner) == 0 ? 0 : out.find("\n" + banner);
        if (at != std::string::npos) {
            if (at > 0) at++;   // past the newline that ends the line before
            size_t nl = out.find('\n', at);
            out.erase(at, nl == std::string::npos ? std::string::npos : nl + 1 - at);
        }
        std::string err = slurp(work / ".stderr");
        for (auto& line : case_.expected) line = expand(line);
        for (auto& check : case_.checks) check.second = expand(check.second);
        std::string expected;
        for (size_t i = 0; i < case_.expected.size(); i++) {
            expected += case_.expected[i];
            if (i + 1 < case_.expected.size() || case_.final_newline) expected += "\n";
        }
        if (case_.subset) {
            std::istringstream lines(out);
            std::string got;
            size_t next = 0;
            while (next < case_.expected.size() && std::getline(lines, got))
                if (got == case_.expected[next]) next++;
            EXPECT_EQ(next, case_.expected.size())
                << "missing line: " << case_.expected[std::min(next, case_.expected.size() - 1)]
                << "\noutput:\n" << out;
        } else {
            EXPECT_EQ(out, expected) << "stderr:\n" << err;
        }
        if (case_.no_other_errors) {
            std::istringstream lines(out);
            for (std::string got; std::getline(lines, got);) {
                if (got.rfind(" *** ", 0) != 0) continue;
                EXPECT_NE(std::find(case_.expected.begin(), case_.expected.end(), got),
                          case_.expected.end())
                    << "error not shown in the example: " << got;
            }
        }
        EXPECT_EQ(code, case_.exit_code & 0xff) << "stderr:\n" << err;
        for (auto& text : case_.stderr_texts)
            EXPECT_NE(err.find(text), std::string::npos) << "stderr lacks: " << text << "\n" << err;
        for (auto& [name, text] : case_.checks)
            EXPECT_EQ(slurp(work / name), text) << "file " << name;
        if (!HasFailure()) fs::remove_all(work);
        else std::cerr << "case folder kept: " << work << "\n";
    }

private:
    ScriptCase case_;
};

// Registers one test per case before main runs the suite.
// ctest runs each case by a --gtest_filter pattern taken from a CMake list:
// a '-' would split the pattern into a positive and a negative part, ':' into
// two patterns, ';' the list entry itself, and '*' or '?' match others, so
// that the case silently never ran. Only letters, digits and a few harmless
// marks stay.
std::string filter_safe(std::string name) {
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != ',' && ch != '.' && ch != '\'' &&
            ch != '(' && ch != ')')
            ch = '_';
    return name;
}

void register_case(const std::string& suite, const ScriptCase& c) {
    testing::RegisterTest(suite.c_str(), filter_safe(c.name).c_str(), nullptr, nullptr, __FILE__,
                          __LINE__, [c]() -> testing::Test* { return new ScriptCaseTest(c); });
}

struct CaseRegistrar {
    CaseRegistrar() {
        std::vector<fs::path> files;
        for (auto& entry : fs::recursive_directory_iterator(YW_TESTS_DIR))
            if (entry.path().extension() == ".cases") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (auto& path : files) {
            for (auto& c : parse_cases(path)) register_case("Script/" + c.file, c);
        }
        std::vector<fs::path> help_files;
        for (auto& entry : fs::directory_iterator(YW_TESTS_DIR "/../home/basic/help"))
            if (entry.path().extension() == ".txt") help_files.push_back(entry.path());
        std::sort(help_files.begin(), help_files.end());
        for (auto& path : help_files)
            for (auto& c : parse_help_examples(path)) register_case("HelpExample/" + c.file, c);
    }
} case_registrar;

}  // namespace
