#include "pakwriter/wav_writer.h"
