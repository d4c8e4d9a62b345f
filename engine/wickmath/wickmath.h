#pragma once

// The matrix library: 4x4 matrices, 3- and 4-vectors, and the GL matrix stacks.

#include "engine/wickmath/src/GL/mat4stack.h"
#include "engine/wickmath/src/GL/matrix.h"
#include "engine/wickmath/src/mat4.h"
#include "engine/wickmath/src/utility.h"
#include "engine/wickmath/src/vec3.h"
#include "engine/wickmath/src/vec4.h"
#include "engine/wickmath/src/wmAssert.h"
