// The about page of the browser's build: the desktop's puzzle paragraph,
// and what the program is and needs where it runs as a page.
#pragma once

#include "shell/intro_screen.h"

extern const AboutLines WebAboutLines;
