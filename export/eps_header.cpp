/*
 * Prints an EPS file's opening comments to a stream that it leaves open.
 */
#include "export/eps_header.h"

#include <cstring>

#include "core/util/numeric.h"

void write_eps_header(FILE* out, const char* title, int llx, int lly, int urx, int ury) {
    const char* slash = strrchr(title, '/');
    char date[kDateTextSize];
    utc_timestamp(date);
    // printf turns each `%%` into one `%`, so this line starts with `%!` and the next with `%%`.
    fprintf(out, "%%!PS-Adobe-2.0 EPSF-2.0\n");
    fprintf(out, "%%%%Title: %s\n", slash ? slash + 1 : title);
    fprintf(out, "%%%%Creator: Yarnwork\n");
    fprintf(out, "%%%%CreationDate: %s\n", date);
    fprintf(out, "%%%%BoundingBox: %d %d %d %d\n", llx, lly, urx, ury);
    fprintf(out, "%%%%Pages: 1\n");
    fprintf(out, "%%%%EndComments\n\n");
}
