#include "render/placeholders.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/messages.h"
#include "render/scene.h"

double image_magnification() { return 1.0; }

double broken_transform[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};

// A report, not an error: a slider drag calls it at every step, and the
// message output shows a repeated report once.
void broken_transform_setup() { complain("broken-surface transforms are not available yet"); }

unsigned create_texture_rgb(const unsigned char* pixels, int width, int height) {
    if (!scene_gl_ready() || !pixels || width <= 0 || height <= 0) return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    return id;
}
