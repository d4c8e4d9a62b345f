#pragma once

// The matrix library: 4x4 matrices, 3- and 4-vectors, and the GL matrix stacks.

#include "wickmath/src/GL/mat4stack.h"
#include "wickmath/src/GL/matrix.h"
#include "wickmath/src/mat4.h"
#include "wickmath/src/utility.h"
#include "wickmath/src/vec3.h"
#include "wickmath/src/vec4.h"
