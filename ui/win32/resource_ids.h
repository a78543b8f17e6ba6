// Ids of the resources in velmora-export-gui.rc, shared by the resource
// script and the code (hence a macro).
#pragma once

#define VELMORA_APP_ICON 1
