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

# The fallback chain after our three faces, in the order both the editor and the player try
# them (src/render/private_fonts.cpp lists it): Noto fonts of the other writing systems
# (Debian's fonts-noto-core), each in regular and bold where Debian has a bold, then Chinese,
# Japanese and Korean (fonts-noto-cjk) and colour emoji (fonts-noto-color-emoji). The editor
# takes them from fonts/fallback/; a package carries subsets of those its texts use.
set(QM_FALLBACK_SCRIPTS
    Arabic Hebrew Syriac Thaana Devanagari Bengali Gurmukhi Gujarati Oriya Tamil Telugu Kannada
    Malayalam Sinhala Thai Lao Khmer Myanmar Georgian Armenian Ethiopic)
set(QM_FALLBACK_FONT_FILES)
foreach(script ${QM_FALLBACK_SCRIPTS})
    foreach(weight Regular Bold)
        set(file ${QM_FONT_SOURCE_DIR}/NotoSans${script}-${weight}.ttf)
        if(EXISTS ${file})
            list(APPEND QM_FALLBACK_FONT_FILES ${file})
        elseif(weight STREQUAL Regular)
            message(FATAL_ERROR "Font ${file} is missing: install fonts-noto-core")
        endif()
    endforeach()
endforeach()
foreach(file /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "Font ${file} is missing: install fonts-noto-cjk")
    endif()
    list(APPEND QM_FALLBACK_FONT_FILES ${file})
endforeach()
if(NOT EXISTS ${QM_FONT_SOURCE_DIR}/NotoColorEmoji.ttf)
    message(FATAL_ERROR "Font ${QM_FONT_SOURCE_DIR}/NotoColorEmoji.ttf is missing: install fonts-noto-color-emoji")
endif()
list(APPEND QM_FALLBACK_FONT_FILES ${QM_FONT_SOURCE_DIR}/NotoColorEmoji.ttf)
