# Build-time pieces of the package builder: the built-in test key store, made by our own
# key store tool from the values of Resources/test_key.ini.
set(test_key_ini ${CMAKE_SOURCE_DIR}/data/Resources/test_key.ini)
file(STRINGS ${test_key_ini} test_key_lines REGEX "^[A-Za-z]+=")
foreach(line ${test_key_lines})
    string(REGEX MATCH "^([A-Za-z]+)=(.*)$" _ "${line}")
    set(QM_TEST_KEY_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
if(NOT QM_TEST_KEY_Alias OR NOT QM_TEST_KEY_StorePassword OR NOT QM_TEST_KEY_KeyPassword)
    message(FATAL_ERROR "${test_key_ini} must set Alias, StorePassword and KeyPassword")
endif()

set(test_key_store ${QM_APP_DIR}/Resources/tavro.key)
# Its passwords are public, so the store's password-based encryption protects nothing: one
# iteration instead of thousands saves a third of a second on every load (each signing run).
set(test_key_java_options "-Dkeystore.pkcs12.certPbeIterationCount=1 -Dkeystore.pkcs12.keyPbeIterationCount=1 -Dkeystore.pkcs12.macIterationCount=1")
add_custom_command(OUTPUT ${test_key_store}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_APP_DIR}/Resources
    COMMAND ${CMAKE_COMMAND} -E rm -f ${test_key_store}
    COMMAND ${CMAKE_COMMAND} -E env "JAVA_TOOL_OPTIONS=${test_key_java_options}"
            ${Java_JAVA_EXECUTABLE} -jar ${QM_APP_DIR}/Tools/KeyTool.jar -genkey -v
            -keystore ${test_key_store} -alias ${QM_TEST_KEY_Alias} -keyalg RSA -keysize 2048
            -validity 10000 -keypass ${QM_TEST_KEY_KeyPassword} -storepass ${QM_TEST_KEY_StorePassword}
            -dname "CN = Quillmere test key OU = O = Quillmere L = ST = C = "
    DEPENDS KeyTool ${test_key_ini} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Creating the built-in test key store"
    VERBATIM)
add_custom_target(test_key_store ALL DEPENDS ${test_key_store})


# The class-data archive of the tool host (Tools/ToolHost.jsa): what one training build of a
# small package loads (manifest tool, JAR signing, v2/v3 signing, key store), so that every
# build's runtime maps those classes instead of loading them. The runtime options are the
# host's own (src/tools/tool_host.cpp); a runtime that does not match the archive only warns
# on standard error and loads the classes as usual.
set(tool_host_archive ${QM_APP_DIR}/Tools/ToolHost.jsa)
set(tool_host_training ${CMAKE_BINARY_DIR}/tool-host-training)
add_custom_command(OUTPUT ${tool_host_archive}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${tool_host_archive} ${tool_host_training}
    COMMAND ${QM_APP_DIR}/jre/bin/java -XX:ArchiveClassesAtExit=ToolHost.jsa -Xmx256m -XX:+UseSerialGC
            -XX:+DisplayVMOutputToStderr -Xlog:disable -Xlog:all=warning:stderr
            -jar ToolHost.jar --train ${test_key_store} ${test_key_ini} ${QM_APP_DIR}/Resources/ShowCase/AndroidManifest.xml
            ${tool_host_training}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${tool_host_training}
    WORKING_DIRECTORY ${QM_APP_DIR}/Tools
    DEPENDS ToolHost KeyTool JarSigner ApkSign Manifest test_key_store player_template stage_android_tools
            ${QM_APP_DIR}/Tools/ToolHost.jar ${QM_APP_DIR}/Tools/JarSigner.jar ${QM_APP_DIR}/Tools/ApkSign.jar
            ${QM_APP_DIR}/Tools/Manifest.jar ${test_key_store}
    COMMENT "Making the tool host's class-data archive"
    VERBATIM)
add_custom_target(tool_host_archive ALL DEPENDS ${tool_host_archive})
