// Everything game code needs from the display module in one include:
// the window, node kinds and their factories, sheets, sprites, text,
// masks, snapshots and effects.
#pragma once
#include "engine/display/color.h"
#include "engine/display/container.h"
#include "engine/display/display_object.h"
#include "engine/display/effects.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/display/pixels.h"
#include "engine/display/renderer.h"
#include "engine/display/shapes.h"
#include "engine/display/sheet.h"
#include "engine/display/snapshot.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/display/texture.h"
#include "engine/display/window.h"
