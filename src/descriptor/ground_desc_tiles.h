// Pixel builders of the generated ground pictures: a light map coloured by a texture, a light
// map filled with transition mask values, and a square texture repeating a diamond tile.
// Each returns a new unregistered image; inputs must pass the shape checks below.
#pragma once

#include "dataobj/ribi.h"
#include "jortypes.h"

class image_t;

namespace ground_tiles {

// Rows in the full-square form (0, w, w pixels, 0 per row), h rows.
bool has_full_rows(const image_t* image);
// A transition mask: square, at offset 0,0, in full-square rows.
bool is_square_mask(const image_t* image);
// A reference square: x 0, y at least 0, w = y + h, full-square rows.
bool is_reference_square(const image_t* image);
// Well-formed run-length rows within the image's data.
bool has_valid_rows(const image_t* image);

// The light map's shape coloured by the texture (a reference-like square of full rows):
// each 5-bit channel becomes min(31, light * texture / 16). Texture reads stay inside it.
image_t* textured_tile(const image_t* light, const image_t* texture);
// The light map's shape with every non-zero pixel taken from the texture (read as above).
image_t* water_tile(const image_t* light, const image_t* texture);
// The light map's shape for that slope carrying, per pixel, the mask value of the flat-square
// point it shows; height_step is the pak's tile height step.
image_t* alpha_tile(const image_t* light, slope_t::type slope, const image_t* mask, sint8 height_step);
// A copy of the reference square covered seamlessly by repeats of the diamond tile.
image_t* texture_from_tile(const image_t* tile, const image_t* reference);

} // namespace ground_tiles
