// PDF drawings of the knot (`pdfout`): the command hands the converter and
// the PDF's name to the installation's Lua script "YW-eps2pdf", which writes
// the page with the EPS writer (`psout`) and converts it; the command then
// reports the PDF only when it was really written.
#pragma once

#include <string>

struct PdfSettings {
    // The EPS-to-PDF converter; "not set" lets the script use Ghostscript's
    // ps2pdf. Set only by `pdfout -path`.
    std::string converter_path = "not set";
};
extern PdfSettings pdf_settings;

void register_pdfout_command();   // pdfout
