// OpenGL 2.0's shader entry points come through libepoxy; this file sees
// no other OpenGL header.
#include "render/shaders.h"

#include <epoxy/gl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/colours.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/noise.h"
#include "render/orbs.h"

// The loaded set and its animation settings, shared by the loader, the reset and glsl_use_program.
// A program of 0 means that none is loaded.
ShaderState shaders;

namespace {

// Row k here goes with row k of kCool; the number after `glsl shader gooch` picks the pair.
const float kWarm[4][3] = {{0.6f, 0.6f, 0.0f}, {1.0f, 0.7f, 0.1f}, {0.5f, 0.7f, 0.2f}, {1.0f, 0.0f, 0.0f}};
const float kCool[4][3] = {{0.0f, 0.0f, 0.6f}, {0.3f, 0.1f, 0.5f}, {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f}};

bool gl() { return graphics_enabled() && sink_state.gl_ready; }

// The whole text of a shader source found through the read path; empty
// when it is missing (an empty file counts as missing).
std::string read_source(const std::string& name) {
    // The search is quiet because load_program_set reports a missing source itself, with one
    // message for the pair.
    FILE* f = find_file_open_quiet(name.c_str(), "r");
    if (!f) return {};
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
    return text;
}

// The info log, line by line, under a heading that names what failed.
void report_log(const char* heading, const std::string& log) {
    complain(heading);
    size_t start = 0;
    // Blank lines are dropped and long ones cut at 300 characters. For "a\n\nb" the start moves 0,
    // 2, 3 and then 5, past the end, so "a" and "b" are printed and the empty piece between them
    // is skipped.
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, std::min<size_t>(end - start, 300));
        if (!line.empty()) message_out(line + "\n");
        start = end + 1;
    }
}

// The info log of a shader or program object.
std::string info_log(GLuint object, void (*get_length)(GLuint, GLenum, GLint*),
                     void (*get_log)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    get_length(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null and is 0 when there is no log, so at least one
    // byte is kept. Returning through c_str() then cuts the text at the null, so that no padding
    // reaches report_log.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    get_log(object, length, nullptr, log.data());
    return log.c_str();
}

// Returns the shader's name, or 0 after reporting the log and deleting the object. OpenGL never
// gives 0 to a real shader, so callers can test the result directly.
unsigned compile(GLenum kind, const std::string& source, const std::string& file) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    // A null length array means the text ends at its null. OpenGL copies the source, so the string
    // need not outlive this call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        report_log(("!shader `" + file + "' does not compile:").c_str(),
                   info_log(shader, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Frees the loaded program, its shaders and the noise texture, and zeroes their names so that a
// second call finds nothing to free. Without a context it leaves everything as it is.
void release_program() {
    ShaderState& s = shaders;
    if (!gl()) return;
    // A program in use is only marked for deletion, so it is unbound first.
    glUseProgram(0);
    if (s.program) {
        // load_program_set has already marked both shaders for deletion, and being attached is
        // what keeps them alive; detaching them here lets OpenGL free them.
        if (s.vertex_shader) glDetachShader(s.program, s.vertex_shader);
        if (s.fragment_shader) glDetachShader(s.program, s.fragment_shader);
        glDeleteProgram(s.program);
    }
    s.program = s.vertex_shader = s.fragment_shader = 0;
    if (s.noise_texture) glDeleteTextures(1, &s.noise_texture);
    s.noise_texture = 0;
}

GLint location(const char* name, bool checked) {
    // The answer is -1 for a name the program lacks, and also for a uniform the linker dropped
    // because nothing uses it. The glUniform calls ignore a location of -1, so unchecked names may
    // be absent without harm.
    GLint at = glGetUniformLocation(shaders.program, name);
    if (at < 0 && checked) message_printf("no such uniform named `%s'\n", name);
    return at;
}

// glUniform writes to the program in use, while location() asks shaders.program. The two must be
// the same program, so callers bind it first. The bool selects the overload: uniform(name, 1.2f,
// true) is one checked float, not two floats.
void uniform(const char* name, float x, bool checked = false) {
    glUniform1f(location(name, checked), x);
}
void uniform(const char* name, float x, float y, bool checked = false) {
    glUniform2f(location(name, checked), x, y);
}
void uniform(const char* name, float x, float y, float z, bool checked = false) {
    glUniform3f(location(name, checked), x, y, z);
}
void uniform(const char* name, const float* v, bool checked = false) {
    glUniform3f(location(name, checked), v[0], v[1], v[2]);
}
// Samplers must be set through the integer call, since glUniform1f on one is an OpenGL error.
// Their value is the texture unit, here 0.
void uniform_int(const char* name, int x, bool checked = false) {
    glUniform1i(location(name, checked), x);
}

// The 3-D noise texture on unit 0, for the sets that sample it.
void bind_noise_texture() {
    // The name overwrites the stored one without freeing it, which relies on release_program
    // having deleted the texture of the previous set. The texture stays bound after the return.
    glGenTextures(1, &shaders.noise_texture);
    glBindTexture(GL_TEXTURE_3D, shaders.noise_texture);
    noise_texture_3d_upload();
}

// An option word among words 3 .. nargs - 1 names a colour in the word
// after it; DEFAULT otherwise.
void option_colour(char (*words)[kWordSize], int nargs, const char* option, const float* fallback,
                   float* out) {
    for (int k = 0; k < 3; ++k) out[k] = fallback[k];
    // The loop stops one short of the last word so that words[w + 1] exists. In `glsl shader fire
    // col1 red` nargs is 4, so only word 3 is tried as an option and word 4 is its colour.
    for (int w = 3; w <= nargs - 1; ++w) {
        if (!abbrev_match_nocase(words[w], option)) continue;
        double rgb[3];
        if (parse_colour_rgb(words[w + 1], rgb)) {
            for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(rgb[k]);
            if (params.verbose >= 3) message_printf("setting %s to %f %f %f\n", option, rgb[0], rgb[1], rgb[2]);
        }
        // The first matching option settles it, even when its colour cannot be parsed; OUT then
        // keeps the fallback.
        return;
    }
}

// Gives a freshly linked set its starting values. It needs the program in use, shaders.program set
// and the animation fields zeroed, all done by load_program_set. NAME must match exactly, with its
// first letter already capitalised; a set not listed here still loads, with its uniforms left as
// linking set them.
void set_uniforms(const std::string& name, char (*words)[kWordSize], int* ivals, double* rvals,
                  int nargs) {
    ShaderState& s = shaders;
    if (name == "Gooch") {
        // `glsl shader gooch 2` puts 2 in ivals[2], one index below its word, and picks the third
        // warm and cool pair. A number outside 0 to 3 falls back to the first pair, which keeps
        // the table index in range.
        int k = ivals[2];
        if (k < 0 || k > 3) k = 0;
        uniform("WarmColor", kWarm[k]);
        uniform("CoolColor", kCool[k]);
        uniform("SurfaceColor", 0.75f, 0.75f, 0.75f);
        uniform("LightPosition", 0.0f, 10.0f, 0.0f);
        uniform("DiffuseWarm", 0.4f);
        uniform("DiffuseCool", 0.4f);
        // load_program_set turned the silhouette off before loading, so this set has to turn it on
        // again.
        set_silhouette(1);
    } else if (name == "Orb") {
        uniform("OrbColour", 1.0f, 0.3f, 0.0f, true);
        orbs_make();
        s.per_bead_mode = 3;
    } else if (name == "Fire") {
        bind_noise_texture();
        const float c1[3] = {0.8f, 0.7f, 0.0f}, c2[3] = {0.6f, 0.1f, 0.0f};
        float colour1[3], colour2[3];
        option_colour(words, nargs, "col1", c1, colour1);
        option_colour(words, nargs, "col2", c2, colour2);
        uniform("LightPosition", 0.0f, 0.0f, 4.0f, true);
        uniform("NoiseScale", 1.2f, true);
        uniform("Scale", 0.4f, true);
        uniform("Color1", colour1, true);
        uniform("Color2", colour2, true);
        uniform("Offset", 0.0f, 0.0f, 0.0f, true);
        uniform_int("Noise", 0, true);
        s.per_bead_mode = 2;
    } else if (name == "Inferno") {
        bind_noise_texture();
        // The optional numbers after the name replace the defaults one by one: with `glsl shader
        // inferno 0.9` nargs is 3, so Scale is 0.9 and Extent keeps 0.7.
        uniform("Scale", nargs >= 3 ? static_cast<float>(rvals[2]) : 0.6f);
        uniform("Extent", nargs >= 4 ? static_cast<float>(rvals[3]) : 0.7f);
        uniform("FireColor1", 0.8f, 0.7f, 0.0f);
        uniform("FireColor2", 0.6f, 0.1f, 0.0f);
        uniform_int("sampler3d", 0);
        uniform("Offset", 0.0f);
        s.animate = true;
        // Only offset 0 gets a range and a step; the others keep the zeros from the loader. The
        // step is negative, so the range runs downward from 0.
        s.lower[0] = -10000;
        s.upper[0] = 0;
        s.steps[0] = -0.01f;
        s.per_bead_mode = 1;
    } else if (name == "Polkadot") {
        uniform("LightPosition", 2.0f, 1.0f, 4.0f);
        uniform("SpecularContribution", 0.36f);
        uniform("Spacing", 0.6f, 0.6f, 0.5f);
        uniform("DotSize", 0.26f);
        uniform("ModelColor", 0.75f, 0.2f, 0.1f);
        uniform("PolkaDotColor", 1.0f, 1.0f, 1.0f);
    } else if (name == "Eroded") {
        bind_noise_texture();
        uniform("LightPosition", 0.0f, 0.0f, 4.0f);
        uniform("Scale", 0.6f);
        uniform("Offset", 0.0f, 0.0f, 0.0f);
        uniform_int("sampler3d", 0);
        s.animate = true;
        // Offset 1 has a range 0.7 wide and a step of 0.001, which is 700 steps from end to end.
        s.lower[1] = -0.45f;
        s.upper[1] = 0.25f;
        s.steps[1] = 0.001f;
    } else if (name == "Cloud1") {
        bind_noise_texture();
        const float light[3] = {0, 0, 4}, sky[3] = {0, 0, 0.8f}, cloud[3] = {0.8f, 0.8f, 0.8f};
        float light_pos[3], sky_colour[3], cloud_colour[3];
        // The light position goes through the colour parser too, as three numbers.
        option_colour(words, nargs, "lightpos", light, light_pos);
        option_colour(words, nargs, "skycolour", sky, sky_colour);
        option_colour(words, nargs, "cloudcolour", cloud, cloud_colour);
        uniform("LightPos", light_pos);
        uniform("Scale", 0.6f);
        uniform("SkyColor", sky_colour);
        uniform("CloudColor", cloud_colour);
        uniform_int("Noise", 0);
    } else if (name == "Brick") {
        uniform("BrickColor", 1.0f, 0.3f, 0.3f, true);
        uniform("MortarColor", 0.85f, 1.0f, 0.84f);
        uniform("BrickSize", 0.6f, 0.3f);
        uniform("BrickPct", 0.9f, 0.85f);
        uniform("LightPosition", 5.0f, 5.0f, 10.0f);
    } else if (name == "Wood1") {
        uniform("GrainSizeRecip", 1.0f);
        uniform("Scale", 1.0f);
        uniform("LightPosition", 0.0f, 0.0f, 4.0f);
        uniform("DarkColor", 0.6f, 0.3f, 0.1f);
        uniform("spread", 0.15f, 0.075f, 0.0f);
    } else if (name == "Wood2") {
        bind_noise_texture();
        uniform("LightPos", 0.0f, 0.0f, 4.0f);
        uniform("Scale", 2.0f);
        uniform("LightWoodColor", 0.6f, 0.3f, 0.1f);
        uniform("DarkWoodColor", 0.4f, 0.2f, 0.07f);
        uniform("RingFreq", 4.0f);
        uniform("NoiseScale", 0.5f, 0.1f, 0.1f);
        uniform("Noisiness", 3.0f);
        uniform_int("Noise", 0);
        uniform("GrainThreshold", 0.5f);
        uniform("LightGrains", 1.0f);
        uniform("GrainScale", 27.0f);
    } else if (name == "Toon") {
        uniform("Edge", 0.5f);
        uniform("Phong", 0.98f);
        uniform("DiffuseColor", 0.0f, 0.25f, 1.0f);
        uniform("PhongColor", 0.75f, 0.75f, 1.0f);
    } else if (name == "Lattice") {
        uniform("LightPosition", 4.0f, 4.0f, 4.0f);
        uniform("LightColor", 0.9f, 0.8f, 0.7f);
        uniform("EyePosition", 0.0f, 0.0f, 4.0f);
        uniform("Specular", 0.2f, 0.2f, 0.2f);
        uniform("Ambient", 0.2f, 0.2f, 0.2f);
        uniform("Kd", 0.8f);
        uniform("SurfaceColor", 0.9f, 0.7f, 0.25f);
        uniform("Scale", 10.0f, 10.0f);
        uniform("Threshold", 0.13f, 0.13f);
        // This command line runs while the lattice program is still bound; the loader unbinds it
        // only afterwards.
        execute_line(std::string("<init-lattice-shader.yws"));
    }
}

// Replaces the loaded set by the one named in word 2. The old set is released before anything is
// checked, so a missing file or a failed compile or link leaves no program at all, not the
// previous one.
void load_program_set(char (*words)[kWordSize], int* ivals, double* rvals, int nargs) {
    ShaderState& s = shaders;
    set_silhouette(0);
    s.animate = false;
    release_program();
    std::string name = words[2];
    // Tested before the capital is put on, so only the lower-case word unloads.
    if (name == "none") return;
    // Only the first letter is raised: `wood1` becomes Wood1 and reads shaders/Wood1.vert and
    // shaders/Wood1.frag. The cast matters because toupper is undefined for negative char values.
    if (!name.empty()) name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    const std::string vertex_file = "shaders/" + name + ".vert", fragment_file = "shaders/" + name + ".frag";
    std::string vertex_source = read_source(vertex_file), fragment_source = read_source(fragment_file);
    if (name.empty() || vertex_source.empty() || fragment_source.empty()) {
        complain("!one or more shaders not found");
        return;
    }
    GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source, vertex_file);
    // The fragment shader is tried only when the vertex shader compiled, so a failure reports one
    // log. It also means that the clean-up below can have only the vertex shader left to delete.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragment_source, fragment_file) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, fragment);
    glAttachShader(program, vertex);
    // Deleting an attached shader only marks it. Both live on until they are detached or the
    // program goes, so the failed link below needs to delete nothing but the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        report_log(("!shader set `" + name + "' does not link:").c_str(),
                   info_log(program, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(program);
        return;
    }
    // The state takes the names only after a successful link, so a non-zero shaders.program is one
    // that can be used.
    s.program = program;
    s.vertex_shader = vertex;
    s.fragment_shader = fragment;
    glUseProgram(program);
    // Clears what the previous set left behind. This must precede set_uniforms, which fills in
    // only the entries its set needs.
    for (int k = 0; k < 4; ++k) s.offsets[k] = s.lower[k] = s.upper[k] = s.steps[k] = 0;
    s.per_bead_mode = 0;
    set_uniforms(name, words, ivals, rvals, nargs);
    // The program is not left in use; glsl_use_program binds it again for drawing.
    glUseProgram(0);
}

void glsl_command(COMMAND_ARGS) {
    if (!gl()) return;
    // The OpenGL calls below act on whichever context is current, so the view's has to be selected
    // first.
    make_view_current();
    const char* option = words[1];
    ShaderState& s = shaders;
    if (abbrev_match(option, "shader")) {
        load_program_set(words, ivals, rvals, nargs);
    } else if (abbrev_match(option, "colour")) {
        double rgb[3];
        if (nargs >= 2) parse_colour_rgb(words[2], rgb);
    } else if (abbrev_match(option, "moff")) {
        s.offset_factor = rvals[1];
    } else if (abbrev_match(option, "off")) {
        shader_reset();
        // shader_reset leaves the silhouette alone, so one that a set such as Gooch switched on is
        // switched off here.
        set_silhouette(0);
    } else if (abbrev_match(option, "use")) {
        if (abbrev_match(words[2], "knots"))
            s.target = 1;
        else if (abbrev_match(words[2], "scenery"))
            s.target = 2;
        else if (abbrev_match(words[2], "all"))
            s.target = 3;
        else
            complainf("!unknown option `%s'", words[2]);
    } else if (abbrev_match(option, "brcl")) {
        // The numbers start at rvals[1], since index 0 belongs to the option word. The colour is
        // stored even with no program loaded; with one, it is sent at once, and a set without
        // BrickColor is reported.
        for (int k = 0; k < 3; ++k) s.brick_colour[k] = static_cast<float>(rvals[k + 1]);
        if (s.program) {
            glUseProgram(s.program);
            uniform("BrickColor", s.brick_colour, true);
            glUseProgram(0);
        }
    } else {
        complainf("!unknown option `%s'", option);
        // An unknown option returns before the view is marked dirty, so it causes no redraw.
        return;
    }
    params.dirty = 1;
}

}  // namespace

// Modes 1 and 2 both bind the loaded program, 0 returns to the fixed pipeline, and other values
// change nothing. With no set loaded the program is 0, so modes 1 and 2 then act like 0.
void glsl_use_program(int mode) {
    if (!gl()) return;
    if (mode == 0)
        glUseProgram(0);
    else if (mode == 1 || mode == 2)
        glUseProgram(shaders.program);
}

void shader_reset() {
    // Cleared outside release_program, which returns early without a context, so the animation
    // stops in either case.
    shaders.animate = false;
    release_program();
}

void register_shader_commands() { register_command("glsl", glsl_command); }
