// The ten zoom steps of the world view and the lazy rezoom of zoomable images: a zoom change
// only flags images; the first drawing rebuilds the zoomed copy in one of 12 per-thread slots
// whose work buffers only grow.
#pragma once

#include "display/image_id.h"
#include "jortypes.h"

constexpr int ZOOM_STEPS = 10;
// The step at which images are drawn at their pak size.
constexpr int ZOOM_NEUTRAL = 3;

extern const int zoom_num[ZOOM_STEPS];
extern const int zoom_den[ZOOM_STEPS];

int get_zoom_factor();
// Sets step z when 0 <= z <= 9 and the tile width stays above 4 pixels; else nothing.
void set_zoom_factor_safe(int z);
// As above without the range check: callers keep z within 0-9.
void set_zoom_factor(int z);
// One step larger / smaller; false at the end of the scale, true (unchanged) when the
// neighbouring step's tiles would be 4 pixels or narrower.
bool zoom_factor_up();
bool zoom_factor_down();
// Rebuilds image n's current version when it is flagged; thread-safe.
void rezoom_img(image_id n);

// Rebuilds image n as if the world were at the given step, then restores the step; the
// image keeps that version until its next rezoom. Main thread, no drawing running.
void display_rezoom_img_at_step(image_id n, int step);

// A base width at the current step.
sint16 display_zoomed_width(sint16 base_width);
// Renderer start-up: clears the rezoom slots.
void display_zoom_init();
// Renderer shut-down: frees the slots' work buffers.
void display_zoom_exit();
