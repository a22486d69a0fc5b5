# A Debian package of what `cmake --install` puts in place: `cpack` in the build folder.
# The driver's and the voices' install paths are built into the programs, so the package
# installs under the same prefix the build was configured with (configure with
# -DCMAKE_INSTALL_PREFIX=/usr for a package that belongs in /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zoravel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZORAVEL project")
set(CPACK_PACKAGE_CONTACT "ZORAVEL developers <zoravel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline mail reader for QWK packets that reads the mail aloud")
# The summary is the synopsis line; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "zoravel lists the QWK packets fetched from a bulletin board, shows their
messages page by page on an 80 x 25 colour terminal and speaks them with
eSpeak NG, and packs the replies written into a reply packet. instaro sets
it up; lektaro, vokaris and hushkav are its speaking tool, resident speech
engine and engine remover; mkqwk builds QWK packets from a description.")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Depends: the libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Outside programs the reader runs: an editor for messages, uudecode for encoded files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "nano | editor, sharutils")
set(CPACK_STRIP_FILES ON)
include(CPack)
