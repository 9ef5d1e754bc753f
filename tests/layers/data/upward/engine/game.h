#pragma once
#include <playCore/gameplay.h>
