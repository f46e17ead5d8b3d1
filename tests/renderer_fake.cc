// Stands in for the renderer until the frame buffer code exists.
int large_font_total_height = 12;
void display_set_actual_width(int) {}
void display_set_height(int) {}
void display_flush_buffer() {}
void intr_refresh_display(bool) {}
