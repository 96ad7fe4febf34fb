/*
 * Keeps a list of moving points in particle_state: the `particles` command fills or empties it,
 * and draw_particles ages and moves the points by the run clock before drawing them. Motion
 * therefore happens only when something draws or calls update_particles. The command also sets the
 * switch in draw_state, and registration puts the drawers in its slots.
 */
#include "scene/particles.h"

#include <GL/gl.h>

#include "core/clock.h"
#include "core/registry.h"
#include "core/values.h"
#include "model/arena.h"
#include "render/draw.h"
#include "scene/solids.h"

ParticleState particle_state;

namespace {

// Velocities are in bead units a relaxation step; this turns them into
// distance a second of run clock.
constexpr double kSpeedScale = 102.2;

}  // namespace

void update_particles(double now) {
    for (auto it = particle_state.particles.begin(); it != particle_state.particles.end();) {
        ParticleRecord& p = *it;
        // A particle goes once its age reaches its lifespan; erase returns the next element, so
        // the loop must not advance as well.
        if (p.lifespan <= now - p.birth) {
            it = particle_state.particles.erase(it);
            continue;
        }
        // Moved along the velocity for the time since the last update
        // (the birth for a new particle).
        const double since = now - (p.last_update > 0 ? p.last_update : p.birth);
        // A velocity of 0.01 over 0.5 s moves the point 0.01 * 0.5 * 102.2 = 0.511.
        for (int k = 0; k < 3; k++) p.position[k] += p.velocity[k] * since * kSpeedScale;
        p.last_update = now;
        ++it;
    }
}

void draw_particles() {
    update_particles(elapsed_time());
    glDisable(GL_LIGHTING);
    glBegin(GL_POINTS);
    for (const ParticleRecord& p : particle_state.particles) glVertex3dv(p.position);
    glEnd();
    // Lighting is on after this, whatever it was before.
    glEnable(GL_LIGHTING);
}

namespace {

void particles_command(COMMAND_ARGS) {
    if (nargs < 1) return;
    const char* w = words[1];
    if (abbrev_match(w, "init")) {
        particle_state.particles.clear();
        draw_state.particles = 0;
    } else if (abbrev_match(w, "ends")) {
        const double now = elapsed_time();
        for (int c = 0; c < arena.component_count; c++) {
            const int b = arena.components[c].first;
            ParticleRecord p;
            for (int k = 0; k < 3; k++) {
                p.position[k] = arena.bead_pos[b][k];
                // Without a velocity array the particle stays at its bead until it expires.
                p.velocity[k] = arena.bead_vel ? arena.bead_vel[b][k] : 0;
            }
            p.birth = now;
            // The lifespan is copied, so a later `lifespan` command changes only particles emitted
            // after it.
            p.lifespan = particle_state.lifespan;
            particle_state.particles.push_back(p);
        }
        draw_state.particles = 1;
    } else if (abbrev_match(w, "lifespan")) {
        if (nargs >= 2) particle_state.lifespan = rvals[1];
    }
}

}  // namespace

void register_particles_command() {
    register_command("particles", particles_command);
    draw_state.slots.particles = draw_particles;
    draw_state.slots.solids = draw_all_solids;
}
