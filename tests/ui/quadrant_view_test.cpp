// The Sorvane quadrant view's display in a real view window on a private X
// server: with scene extras on, each quadrant's extras pass is closed again,
// so frame after frame leaves OpenGL's attribute stack as it found it.
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include "render/scene.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "tests/render/view_in_process.h"
#include "ui/sorvane_quadrants.h"

namespace {

class QuadrantView : public view_test::InProcessView {};

TEST_F(QuadrantView, frames_with_extras_leave_the_attribute_stack_as_they_found_it) {
    GLint before = 0, after = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &before);
    const uint32_t saved = specials.flags;
    specials.flags = kSpecialAxes;
    for (int frame = 0; frame < 6; ++frame) quadrant_view_display();
    specials.flags = saved;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(extras_pass.lighting_pushes, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
