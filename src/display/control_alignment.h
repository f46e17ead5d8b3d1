// Alignment and clipping flags of text and image placement, shared by the renderer and the
// window toolkit. Plain bit values.
#pragma once

enum control_alignments_t {
    ALIGN_NONE = 0,
    // vertical placement, bits 0-1
    ALIGN_TOP = 1,
    ALIGN_CENTER_V = 2,
    ALIGN_BOTTOM = 3,
    ALIGN_INTERNAL_V = 3,
    // horizontal placement, bits 2-3 (0 also places left)
    ALIGN_LEFT = 4,
    ALIGN_CENTER_H = 8,
    ALIGN_RIGHT = 12,
    ALIGN_INTERNAL_H = 12,
    // clip text to a clip context instead of the whole frame buffer
    DT_CLIP = 0x4000,
};

typedef unsigned int control_alignment_t;
