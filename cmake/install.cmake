# Installation and the Debian package.
#
#   bin/quillmere              the program
#   share/quillmere/           its data folder: what the build stages beside the program
#   share/applications, share/metainfo, share/mime/packages, share/icons/hicolor, share/man/man1
#
# The program looks for its data folder beside itself first and in ../share/quillmere/ next,
# so the staged build folder and an installed tree both work.
include(GNUInstallDirs)

set(QM_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR}/../data/desktop)
set(QM_DESKTOP_ID io.github.quillmere.Quillmere)
set(QM_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillmere)

install(TARGETS quillmere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The staged folders as built (the player template and the test key store are generated into
# Resources/). All of it is data, installed 0644 whatever mode the build left (the runtime
# writes its class-data archive read-only).
install(DIRECTORY ${QM_APP_DIR}/Language ${QM_APP_DIR}/Resources ${QM_APP_DIR}/icons
                  ${QM_APP_DIR}/fonts ${QM_APP_DIR}/demo
    DESTINATION ${QM_INSTALL_DATA_DIR}
    PATTERN ".keep" EXCLUDE)
# Our archives only: the links to the system's tools are made below.
install(DIRECTORY ${QM_APP_DIR}/Tools
    DESTINATION ${QM_INSTALL_DATA_DIR}
    FILES_MATCHING PATTERN "*.jar" PATTERN "*.jsa"
    PATTERN "apksig.jar" EXCLUDE)

# The links point at the system's own files, found by the build, as in the staged folder:
# the installed program then uses whatever version the system's packages bring.
file(REAL_PATH ${Java_JAVA_EXECUTABLE} qm_java_real)
cmake_path(GET qm_java_real PARENT_PATH qm_java_bin)
cmake_path(GET qm_java_bin PARENT_PATH QM_JAVA_HOME)
set(QM_INSTALL_LINKS
    "Tools/zipalign${CMAKE_EXECUTABLE_SUFFIX}=${QM_ZIPALIGN_PROGRAM}"
    "Tools/adb${CMAKE_EXECUTABLE_SUFFIX}=${QM_ADB_PROGRAM}"
    "Tools/apksig.jar=${QM_APKSIG_JAR}"
    "jre=${QM_JAVA_HOME}")
foreach(link ${QM_INSTALL_LINKS})
    if(link MATCHES "=$")
        message(FATAL_ERROR "install: no target for the link ${link}")
    endif()
endforeach()
install(CODE "
    set(links \"${QM_INSTALL_LINKS}\")
    set(data_dir \"${QM_INSTALL_DATA_DIR}\")
    if(NOT IS_ABSOLUTE \"\${data_dir}\")
        set(data_dir \"\${CMAKE_INSTALL_PREFIX}/\${data_dir}\")
    endif()
    foreach(link IN LISTS links)
        string(REGEX REPLACE \"=.*\" \"\" name \"\${link}\")
        string(REGEX REPLACE \"^[^=]*=\" \"\" target \"\${link}\")
        set(path \"\$ENV{DESTDIR}\${data_dir}/\${name}\")
        message(STATUS \"Installing: \${path} -> \${target}\")
        get_filename_component(parent \"\${path}\" DIRECTORY)
        file(MAKE_DIRECTORY \"\${parent}\")
        file(REMOVE \"\${path}\")
        file(CREATE_LINK \"\${target}\" \"\${path}\" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${path}\")
    endforeach()
")

# Desktop integration.
install(FILES ${QM_DESKTOP_DIR}/${QM_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QM_DESKTOP_DIR}/${QM_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QM_DESKTOP_DIR}/quillmere-project.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${QM_DESKTOP_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# Named for the package, not the project (GNUInstallDirs' DOCDIR would say "Quillmere").
install(FILES ${QM_DESKTOP_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmere)

# The manual page and the change log, compressed without a time stamp so that the package is
# reproducible.
find_program(QM_GZIP gzip REQUIRED)
set(qm_doc_dir ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${qm_doc_dir})
set(qm_compressed)
foreach(doc quillmere.1 changelog)
    add_custom_command(OUTPUT ${qm_doc_dir}/${doc}.gz
        COMMAND ${QM_GZIP} -9 -n -c ${QM_DESKTOP_DIR}/${doc} > ${qm_doc_dir}/${doc}.gz
        DEPENDS ${QM_DESKTOP_DIR}/${doc}
        COMMENT "Compressing ${doc}")
    list(APPEND qm_compressed ${qm_doc_dir}/${doc}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${qm_compressed})
install(FILES ${qm_doc_dir}/quillmere.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${qm_doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmere)

# The Debian package (cpack -G DEB in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillmere maintainers")
set(CPACK_PACKAGE_CONTACT "Quillmere maintainers <maintainers@quillmere.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "showcase designer that builds Android packages")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmere is a desktop authoring tool for showcases: catalogues, brochures\n"
    "and small magazines made of pages that hold pictures, text and buttons.\n"
    "A finished showcase is built into a signed Android package, which can be\n"
    "installed on a device from the editor. The build command of quillmere\n"
    "makes the same package without the editor.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/quillmere/quillmere)
# Libraries come from dpkg-shlibdeps; the rest is what the program runs or links to at run
# time: the Java runtime behind jre/, the two tools and apksig behind Tools/, and Qt's
# platform plugins, which Qt's libraries only recommend.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "openjdk-17-jre-headless, zipalign, adb, libapksig-java, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Menus, MIME types and icon caches are refreshed by dpkg's file triggers: no maintainer scripts.
include(CPack)
