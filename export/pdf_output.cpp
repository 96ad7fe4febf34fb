#include "export/pdf_output.h"

#include <sys/stat.h>

#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "export/postscript.h"
#include "export/ps_options.h"
#include "model/arena.h"

PdfSettings pdf_settings;

namespace {

// What identifies one version of a file: a new file, or the old one
// replaced or rewritten, differs in one of these.
struct FileVersion {
    bool exists = false;
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;
};

FileVersion version_of(const std::string& path) {
    FileVersion v;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return v;
    v.exists = true;
    v.inode = st.st_ino;
    v.modified = st.st_mtim;
    v.size = st.st_size;
    return v;
}

bool rewritten(const FileVersion& before, const FileVersion& after) {
    if (!after.exists || after.size == 0) return false;
    return !before.exists || before.inode != after.inode || before.size != after.size ||
           before.modified.tv_sec != after.modified.tv_sec ||
           before.modified.tv_nsec != after.modified.tv_nsec;
}

// The EPS writer keeps quiet, and writes the extension the script looks
// for, while the script runs.
struct QuietPage {
    std::string extension = ps_options.extension;
    QuietPage() {
        ps_export.quiet = true;
        ps_options.extension = ".eps";
    }
    ~QuietPage() {
        ps_export.quiet = false;
        ps_options.extension = extension;
    }
};

void pdfout_command(COMMAND_ARGS) {
    // Compared whole: "-p" or "-PATH" are file names.
    if (nargs >= 1 && std::strcmp(words[1], "-path") == 0) {
        if (nargs == 2)
            pdf_settings.converter_path = words[2];
        else
            message_printf("path is `%s'\n", pdf_settings.converter_path.c_str());
        return;
    }
    if (arena.bead_count == 0) {
        message_out("nothing to output\n");
        return;
    }
    std::string name = nargs >= 1 ? words[1] : "knot";
    if (!has_suffix_nocase(".pdf", name.c_str())) name += ".pdf";
    if (!lua_string_global_setter) {
        complain("!Lua is not available");
        return;
    }
    const FileVersion before = version_of(name);
    {
        QuietPage quiet;
        // The values go in as Lua strings through the API: no quote or
        // backslash of a name can become Lua code.
        if (!lua_string_global_setter("eps2pdfConverter", pdf_settings.converter_path) ||
            !lua_string_global_setter("eps2pdfFilename", name))
            return;
        execute_line(std::string("lua do YW-eps2pdf"));
    }
    if (!rewritten(before, version_of(name))) {
        complainf("!no PDF written to `%s'", name.c_str());
        return;
    }
    message_printf("PDF written to `%s'.\n", name.c_str());
}

}  // namespace

void register_pdfout_command() {
    register_command("pdfout", pdfout_command, kEffectWritesFiles | kEffectRunsPrograms);
}
