# Installing Mirolaz and building its Debian package.
include(GNUInstallDirs)
