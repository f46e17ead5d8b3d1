// The world view painter: draws the visible part of the world into the frame buffer.
// So far the world has nothing to draw; the drawing sweeps come with the map.
#pragma once

class karte_t;

class main_view_t {
public:
    explicit main_view_t(karte_t* welt) : welt(welt) {}
    // Draws the world; dirty redraws everything instead of the changed tiles.
    void display(bool dirty);

private:
    karte_t* welt;
};
