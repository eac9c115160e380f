# Lays out the template root from the build's pieces: exactly the entries the package
# builder copies, nothing left over from an earlier build.
file(REMOVE_RECURSE ${TEMPLATE_ROOT})
file(MAKE_DIRECTORY ${TEMPLATE_ROOT}/assets/player/fonts)
file(COPY ${WORK}/AndroidManifest.xml ${WORK}/classes_reg.dex ${WORK}/compiled/resources.arsc
     DESTINATION ${TEMPLATE_ROOT})
file(COPY ${WORK}/compiled/res DESTINATION ${TEMPLATE_ROOT})
file(COPY ${SOURCE}/assets/player DESTINATION ${TEMPLATE_ROOT}/assets)
file(COPY ${WORK}/face_metrics.js DESTINATION ${TEMPLATE_ROOT}/assets/player)
file(COPY ${FONTS} DESTINATION ${TEMPLATE_ROOT}/assets/player/fonts)
