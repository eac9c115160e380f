# The free fonts that stand in for the three "Droid" families, taken from Debian's font
# packages at build time. The editor (fonts/) and the player template ship the same files.
set(QM_FONT_SOURCE_DIR /usr/share/fonts/truetype/noto)
set(QM_FONT_NAMES
    NotoSerif-Regular.ttf NotoSerif-Bold.ttf NotoSerif-Italic.ttf NotoSerif-BoldItalic.ttf
    NotoSans-Regular.ttf NotoSans-Bold.ttf NotoSans-Italic.ttf NotoSans-BoldItalic.ttf
    NotoSansMono-Regular.ttf NotoSansMono-Bold.ttf)
set(QM_FONT_FILES)
foreach(name ${QM_FONT_NAMES})
    if(NOT EXISTS ${QM_FONT_SOURCE_DIR}/${name})
        message(FATAL_ERROR "Font ${QM_FONT_SOURCE_DIR}/${name} is missing: install fonts-noto-core and fonts-noto-mono")
    endif()
    list(APPEND QM_FONT_FILES ${QM_FONT_SOURCE_DIR}/${name})
endforeach()
