// Particles: points emitted from the first beads of the components that
// move along their velocity and live for a fixed time, drawn as GL points
// by the knot drawing pass while the particles switch is on.
#pragma once

#include <list>

struct ParticleRecord {
    double position[3] = {0, 0, 0};
    double velocity[3] = {0, 0, 0};
    double birth = 0;      // run clock
    double lifespan = 0;   // seconds
    double last_update = 0;
};

struct ParticleState {
    std::list<ParticleRecord> particles;   // creation order
    double lifespan = 22;                  // for new particles
};
extern ParticleState particle_state;

// Removes the particles whose lifespan has run out at NOW and moves the
// others to where their velocity takes them from their birth.
void update_particles(double now);
void draw_particles();
void register_particles_command();
