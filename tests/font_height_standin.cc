// Stands in for the font until text drawing exists.
int large_font_total_height = 12;
