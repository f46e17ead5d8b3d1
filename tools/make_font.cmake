# Runs otf2bdf and checks its output: otf2bdf reports a non-zero status even when it wrote
# a complete font, so success is judged by the file it wrote.
# Inputs: OTF2BDF, SOURCE, PIXELS, GLYPHS, OUTPUT.
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
set(tmp "${OUTPUT}.tmp")
file(REMOVE "${tmp}")
# At 72 dpi the point size equals the pixel size.
execute_process(COMMAND "${OTF2BDF}" -p ${PIXELS} -r 72 -l "${GLYPHS}" -o "${tmp}" "${SOURCE}"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT EXISTS "${tmp}")
    message(FATAL_ERROR "otf2bdf wrote no font (status ${status}): ${errors}")
endif()
file(READ "${tmp}" text)
if(NOT text MATCHES "STARTFONT" OR NOT text MATCHES "\nCHARS [0-9]+" OR NOT text MATCHES "ENDFONT")
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "otf2bdf wrote an incomplete font (status ${status}): ${errors}")
endif()
file(RENAME "${tmp}" "${OUTPUT}")
