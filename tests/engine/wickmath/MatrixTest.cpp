/*
 * Checks the wickmath matrix, vector and matrix-stack routines against values worked out by hand,
 * using GoogleTest. The MatrixMathTest cases call pure functions on local matrices, built by
 * makeMatrix in column-major order and compared through the helpers below. The MatrixStackTest
 * cases drive the wmGL calls instead, which act on shared stacks and a shared current mode, so the
 * fixture frees that state around each test. Stack contents are then read back through
 * wmGLGetMatrix, or directly from the struct that wmGLGetStack returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/wickmath/wickmath.h"

namespace {

// Values go into mat in the order given, so each group of four is a column and the translation
// sits in elements 12 to 14. The loop does not check the count: callers must pass exactly 16
// values.
wmMat4 makeMatrix(std::initializer_list<float> values) {
    wmMat4 m;
    int i = 0;
    for (float v : values) {
        m.mat[i++] = v;
    }
    return m;
}

// The diagonal of a 4x4 array lies at 0, 5, 10 and 15, the multiples of 5. With the default eps of
// 0 each element must equal 1 or 0 in value, though a negative zero still passes.
bool isIdentity(const wmMat4& m, float eps = 0.0f) {
    for (int i = 0; i < 16; ++i) {
        const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        if (std::fabs(m.mat[i] - expected) > eps) {
            return false;
        }
    }
    return true;
}

// Uses EXPECT rather than ASSERT so one run reports every element that differs. An eps of 0
// demands equal values.
void expectMatrixNear(const wmMat4& actual, const wmMat4& expected, float eps) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.mat[i], expected.mat[i], eps) << "element " << i;
    }
}

// Every test starts and ends with fresh stacks.
class MatrixStackTest : public ::testing::Test {
protected:
    // Freeing also puts the current mode back to model-view on next use, which is why tests can
    // push without choosing a mode first.
    void SetUp() override { wmGLFreeAll(); }
    void TearDown() override {
        wmGLFreeAll();
        // MisuseIsAssertedAndRefused turns aborting off. Restoring it here, not in that test,
        // keeps the setting from leaking even if the test stops early.
        wick::wkSetAssertAborts(true);
    }
};

}  // namespace

TEST(MatrixMathTest, MultiplyMatchesHandComputedProductAndAllowsAliasing) {
    // a: rows (1 2 0 3), (0 1 0 0), (0 0 1 0), (0 0 0 1) in column-major order.
    const wmMat4 a = makeMatrix({1, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1});
    // b: translation (5, 6, 7) with scale x 2.
    const wmMat4 b = makeMatrix({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    // a x b, worked by hand: rows (2 2 0 20), (0 1 0 6), (0 0 1 7), (0 0 0 1).
    const wmMat4 expected = makeMatrix({2, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 20, 6, 7, 1});

    wmMat4 separate;
    EXPECT_EQ(wmMat4Multiply(&separate, &a, &b), &separate);
    expectMatrixNear(separate, expected, 0.0f);

    // Writing the result straight into an operand would overwrite inputs still needed for later
    // elements, so both the left and the right operand are tried as the destination.
    wmMat4 aliasA = a;
    wmMat4Multiply(&aliasA, &aliasA, &b);
    expectMatrixNear(aliasA, expected, 0.0f);
    wmMat4 aliasB = b;
    wmMat4Multiply(&aliasB, &a, &aliasB);
    expectMatrixNear(aliasB, expected, 0.0f);
}

TEST(MatrixMathTest, OrthographicMapsTheWindowCornersToClipCorners) {
    wmMat4 ortho;
    wmMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
    // The scales are 2 / (right - left) and 2 / (top - bottom), and z uses -2 / (far - near) = -2
    // / 2048. The z offset is 0 because near and far are symmetric about zero.
    EXPECT_FLOAT_EQ(ortho.mat[0], 2.0f / 480);
    EXPECT_FLOAT_EQ(ortho.mat[5], 2.0f / 320);
    EXPECT_FLOAT_EQ(ortho.mat[10], -2.0f / 2048);
    EXPECT_FLOAT_EQ(ortho.mat[12], -1.0f);
    EXPECT_FLOAT_EQ(ortho.mat[13], -1.0f);
    EXPECT_FLOAT_EQ(ortho.mat[14], 0.0f);
    EXPECT_FLOAT_EQ(ortho.mat[15], 1.0f);

    const struct {
        wmVec3 in;
        float x, y;
    } cases[] = {{{480, 320, 0}, 1, 1}, {{0, 0, 0}, -1, -1}, {{240, 160, 0}, 0, 0}};
    for (const auto& c : cases) {
        wmVec3 out;
        wmVec3TransformCoord(&out, &c.in, &ortho);
        EXPECT_NEAR(out.x, c.x, 1e-6f);
        EXPECT_NEAR(out.y, c.y, 1e-6f);
    }
}

TEST(MatrixMathTest, PerspectiveUsesTheLibraryDegreeFactor) {
    EXPECT_EQ(wmDegreesToRadians(1.0f), 0.017453f);
    EXPECT_EQ(wmSQR(3.0f), 9.0f);

    wmMat4 m;
    // Fills the matrix with non-zero bytes, so the zeros expected below must have been written by
    // the call.
    std::memset(&m, 0x7f, sizeof(m));
    ASSERT_EQ(wmMat4PerspectiveProjection(&m, 60, 1.5f, 0.1f, 100.0f), &m);
    // Half of the 60 degree field of view, converted with the same rounded factor that the first
    // assertion pins down.
    const float r = 30.0f * 0.017453f;
    const float cot = static_cast<float>(std::cos(static_cast<double>(r)) / std::sin(static_cast<double>(r)));
    EXPECT_FLOAT_EQ(m.mat[0], cot / 1.5f);
    EXPECT_FLOAT_EQ(m.mat[5], cot);
    // Depth terms for near 0.1 and far 100: -(far + near) / (far - near) here, and -2 * near * far
    // / (far - near) in element 14.
    EXPECT_FLOAT_EQ(m.mat[10], -(100.1f) / 99.9f);
    // With -1 here and 0 in element 15, the transformed w becomes -z, which is what makes the
    // later divide shrink distant points.
    EXPECT_FLOAT_EQ(m.mat[11], -1.0f);
    EXPECT_FLOAT_EQ(m.mat[14], -0.2f * 100.0f / 99.9f);
    EXPECT_EQ(m.mat[15], 0.0f);
    EXPECT_EQ(m.mat[1], 0.0f);
    EXPECT_EQ(m.mat[12], 0.0f);
    // 1.7320... would come from the exact pi/180; the library's factor is a little smaller.
    EXPECT_NEAR(cot, 1.73209f, 1e-4f);
}

TEST(MatrixMathTest, PerspectiveRefusesDegenerateInputsAndLeavesOutputAlone) {
    const struct {
        float fovY, aspect, zNear, zFar;
    } cases[] = {{60, 0, 0.1f, 100}, {60, 1, 5, 5}, {0, 1, 0.1f, 100}};
    for (const auto& c : cases) {
        wmMat4 out = makeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        const wmMat4 before = out;
        EXPECT_EQ(wmMat4PerspectiveProjection(&out, c.fovY, c.aspect, c.zNear, c.zFar), nullptr);
        // A byte comparison proves that nothing was written before the refusal, not even part of
        // the result.
        EXPECT_EQ(std::memcmp(&out, &before, sizeof(out)), 0);
    }
}

TEST(MatrixMathTest, InverseOfTheWindowOrthographicIsExact) {
    wmMat4 ortho;
    wmMat4OrthographicProjection(&ortho, 0, 1024, 0, 768, -1024, 1024);
    wmMat4 inverse;
    ASSERT_EQ(wmMat4Inverse(&inverse, &ortho), &inverse);
    // By hand: scale back by 512, 384, -1024 and translate by (512, 384, 0).
    const wmMat4 expected = makeMatrix({512, 0, 0, 0, 0, 384, 0, 0, 0, 0, -1024, 0, 512, 384, 0, 1});
    expectMatrixNear(inverse, expected, 1e-3f);

    // The inverse has to cancel on both sides, so both orders are multiplied. The tolerance is
    // tighter than above because these elements are near 1, not near 1024.
    wmMat4 product;
    wmMat4Multiply(&product, &inverse, &ortho);
    EXPECT_TRUE(isIdentity(product, 1e-6f));
    wmMat4Multiply(&product, &ortho, &inverse);
    EXPECT_TRUE(isIdentity(product, 1e-6f));
}

TEST(MatrixMathTest, InverseNeedsPivotingAndRefusesSingularMatrices) {
    // A permutation with a scale: no diagonal pivot at the start.
    const wmMat4 swap = makeMatrix({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0});
    wmMat4 inverse;
    ASSERT_NE(wmMat4Inverse(&inverse, &swap), nullptr);
    wmMat4 product;
    wmMat4Multiply(&product, &swap, &inverse);
    EXPECT_TRUE(isIdentity(product, 1e-6f));

    const wmMat4 singular[] = {
        // zero second row
        makeMatrix({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1}),
        // two equal columns
        makeMatrix({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1}),
        makeMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
    };
    for (const wmMat4& m : singular) {
        // The nines are a marker: a refused inverse must leave the caller's matrix as it was,
        // without partly reduced values.
        wmMat4 out = makeMatrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        EXPECT_EQ(wmMat4Inverse(&out, &m), nullptr);
        for (float v : out.mat) {
            EXPECT_EQ(v, 9.0f);
        }
    }
}

TEST(MatrixMathTest, LookAtDownTheZAxisIsATranslation) {
    wmVec3 eye;
    wmVec3 center;
    wmVec3 up;
    wmVec3Fill(&eye, 240, 160, 277);
    wmVec3Fill(&center, 240, 160, 0);
    wmVec3Fill(&up, 0, 5, 0);  // the up vector need not be unit length
    wmMat4 m;
    wmMat4LookAt(&m, &eye, &center, &up);
    // The view direction is already -z and up is along +y, so the rotation part is the identity
    // and only the negated eye position remains.
    const wmMat4 expected = makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -240, -160, -277, 1});
    expectMatrixNear(m, expected, 1e-5f);

    // Looking along +x from the origin: the view's -z is world +x.
    wmVec3Fill(&eye, 0, 0, 0);
    wmVec3Fill(&center, 10, 0, 0);
    wmVec3Fill(&up, 0, 1, 0);
    wmMat4LookAt(&m, &eye, &center, &up);
    wmVec3 p;
    wmVec3 out;
    // This point is 3 units ahead of the eye, so it must land on the view's axis at z = -3.
    wmVec3Fill(&p, 3, 0, 0);
    wmVec3TransformCoord(&out, &p, &m);
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.y, 0, 1e-6f);
    EXPECT_NEAR(out.z, -3, 1e-6f);
}

TEST(MatrixMathTest, VectorRoutines) {
    wmMat4 identity;
    wmMat4Identity(&identity);
    wmVec3 v;
    wmVec3 out;
    wmVec3Fill(&v, 1.5f, -2.0f, 7.0f);
    wmVec3TransformCoord(&out, &v, &identity);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.y, -2.0f);
    EXPECT_EQ(out.z, 7.0f);

    // A w other than 1 divides the result.
    wmMat4 scaleW = identity;
    // Only w changes, from 1 to 2, so x becomes 1.5 / 2 = 0.75 and z becomes 7 / 2 = 3.5.
    scaleW.mat[15] = 2.0f;
    wmVec3TransformCoord(&out, &v, &scaleW);
    EXPECT_EQ(out.x, 0.75f);
    EXPECT_EQ(out.z, 3.5f);

    wmVec3 a;
    wmVec3 b;
    wmVec3Fill(&a, 1, 0, 0);
    wmVec3Fill(&b, 0, 1, 0);
    wmVec3Cross(&a, &a, &b);  // aliasing allowed
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.z, 1.0f);

    wmVec3Fill(&a, 3, 4, 12);
    EXPECT_FLOAT_EQ(wmVec3Length(&a), 13.0f);
    wmVec3Normalize(&a, &a);
    EXPECT_FLOAT_EQ(a.y, 4.0f / 13.0f);
    wmVec3Subtract(&out, &a, &a);
    EXPECT_EQ(out.x, 0.0f);
    // Assigning a vector to itself is accepted here, whereas wmMat4Assign counts an assertion
    // failure for the same use.
    EXPECT_EQ(wmVec3Assign(&out, &out), &out);

    wmVec4 v4;
    wmVec4 r4;
    wmMat4 t;
    wmMat4Translation(&t, 1, 2, 3);
    wmVec4Fill(&v4, 1, 1, 1, 1);
    wmVec4Transform(&r4, &v4, &t);
    EXPECT_EQ(r4.x, 2.0f);
    EXPECT_EQ(r4.y, 3.0f);
    EXPECT_EQ(r4.z, 4.0f);
    EXPECT_EQ(r4.w, 1.0f);
    wmVec4Fill(&v4, 1, 1, 1, 0);  // a direction ignores the translation
    wmVec4Transform(&v4, &v4, &t);
    EXPECT_EQ(v4.x, 1.0f);
    EXPECT_EQ(v4.w, 0.0f);
}

TEST_F(MatrixStackTest, StacksStartWithOneIdentity) {
    for (wmGLEnum mode : {WM_GL_MODELVIEW, WM_GL_PROJECTION, WM_GL_TEXTURE}) {
        wmMat4 m;
        // Zeroed first so that an identity can only come from the call, which also has to create
        // the stacks after the fixture freed them.
        std::memset(&m, 0, sizeof(m));
        wmGLGetMatrix(mode, &m);
        EXPECT_TRUE(isIdentity(m)) << mode;
        const wm_mat4_stack* stack = wmGLGetStack(mode);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->item_count, 1);
        EXPECT_EQ(stack->capacity, 30);
    }
    // An unknown code leaves the output alone.
    wmMat4 untouched;
    std::memset(&untouched, 0, sizeof(untouched));
    wmGLGetMatrix(0x1234, &untouched);
    EXPECT_EQ(untouched.mat[0], 0.0f);
    EXPECT_EQ(wmGLGetStack(0x1234), nullptr);
}

TEST_F(MatrixStackTest, GrowsPastThirtyKeepingEveryMatrix) {
    // 29 pushes onto the identity: 30 matrices, grown to 80.
    for (int i = 1; i <= 29; ++i) {
        wmGLPushMatrix();
        wmGLTranslatef(1.0f, 0.0f, 0.0f);
    }
    const wm_mat4_stack* stack = wmGLGetStack(WM_GL_MODELVIEW);
    EXPECT_EQ(stack->item_count, 30);
    EXPECT_EQ(stack->capacity, 80);
    wmMat4 top;
    wmGLGetMatrix(WM_GL_MODELVIEW, &top);
    EXPECT_EQ(top.mat[12], 29.0f);
    // Reads the whole array, since growing could lose or shift the lower matrices while the top
    // still looked right.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(stack->stack[i].mat[12], static_cast<float>(i)) << i;
    }
    for (int i = 29; i >= 1; --i) {
        wmGLPopMatrix();
        wmGLGetMatrix(WM_GL_MODELVIEW, &top);
        EXPECT_EQ(top.mat[12], static_cast<float>(i - 1));
    }
    EXPECT_EQ(stack->item_count, 1);
}

TEST_F(MatrixStackTest, BalancedFramesReuseTheSameSlots) {
    // A deep tree: 40 nested pushes per frame, many frames.
    const wm_mat4_stack* stack = wmGLGetStack(WM_GL_MODELVIEW);
    // The peak is 41 matrices, the base identity plus 40 pushes, which needs the first growth step
    // but not a second.
    auto frame = [] {
        for (int i = 0; i < 40; ++i) {
            wmGLPushMatrix();
            wmGLTranslatef(0.5f, 0.0f, 0.0f);
        }
        for (int i = 0; i < 40; ++i) {
            wmGLPopMatrix();
        }
    };
    frame();
    // Taken after the first frame because growing may move the array. The later frames must then
    // neither reallocate nor shrink it.
    const wmMat4* array = stack->stack;
    const int capacity = stack->capacity;
    EXPECT_EQ(capacity, 80);
    for (int f = 0; f < 100; ++f) {
        frame();
    }
    EXPECT_EQ(stack->stack, array);
    EXPECT_EQ(stack->capacity, capacity);
    EXPECT_EQ(stack->item_count, 1);
}

TEST_F(MatrixStackTest, PushMultPopRestoresTheTopExactly) {
    wmGLTranslatef(3.25f, -1.5f, 0.125f);
    wmMat4 before;
    wmGLGetMatrix(WM_GL_MODELVIEW, &before);

    wmGLPushMatrix();
    // 0.3 and 0.7 have no exact binary form, so undoing the multiply arithmetically could leave
    // rounding errors. Only bringing back the saved matrix passes the byte comparison at the end.
    const wmMat4 odd = makeMatrix({0.3f, 0.7f, 0, 0, -0.7f, 0.3f, 0, 0, 0, 0, 1, 0, 11, 13, 17, 1});
    wmGLMultMatrix(&odd);
    wmMat4 during;
    wmGLGetMatrix(WM_GL_MODELVIEW, &during);
    wmMat4 expected;
    // The new matrix goes on the right, top x odd, so it applies to a point before the transforms
    // already on the stack.
    wmMat4Multiply(&expected, &before, &odd);
    EXPECT_EQ(std::memcmp(&during, &expected, sizeof(wmMat4)), 0);
    wmGLPopMatrix();

    wmMat4 after;
    wmGLGetMatrix(WM_GL_MODELVIEW, &after);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof(wmMat4)), 0);
}

TEST_F(MatrixStackTest, ModesSelectIndependentStacks) {
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLTranslatef(1, 2, 3);
    wmGLMatrixMode(WM_GL_TEXTURE);
    wmGLPushMatrix();
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLLoadIdentity();

    wmMat4 m;
    wmGLGetMatrix(WM_GL_PROJECTION, &m);
    EXPECT_EQ(m.mat[14], 3.0f);
    wmGLGetMatrix(WM_GL_MODELVIEW, &m);
    EXPECT_TRUE(isIdentity(m));
    EXPECT_EQ(wmGLGetStack(WM_GL_TEXTURE)->item_count, 2);
    EXPECT_EQ(wmGLGetStack(WM_GL_MODELVIEW)->item_count, 1);

    // LoadIdentity acts on the current stack only.
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLLoadIdentity();
    wmGLGetMatrix(WM_GL_PROJECTION, &m);
    EXPECT_TRUE(isIdentity(m));
}

TEST_F(MatrixStackTest, MisuseIsAssertedAndRefused) {
    // Lets a failed assertion be counted and execution go on. The counts below are relative to a
    // baseline because earlier failures in the process may already be included.
    wick::wkSetAssertAborts(false);
    const unsigned int failures = wick::wkAssertFailureCount();

    // An unknown mode keeps the current stack.
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLMatrixMode(0x1703);
    EXPECT_EQ(wick::wkAssertFailureCount(), failures + 1);
    // The translation must show up in the projection stack, which proves that the rejected mode
    // did not change the selection.
    wmGLTranslatef(0, 0, 9);
    wmMat4 m;
    wmGLGetMatrix(WM_GL_PROJECTION, &m);
    EXPECT_EQ(m.mat[14], 9.0f);

    // Self-assignment.
    EXPECT_EQ(wmMat4Assign(&m, &m), &m);
    EXPECT_EQ(wick::wkAssertFailureCount(), failures + 2);

    // Popping before any use, then popping an emptied stack.
    wmGLFreeAll();
    wmGLPopMatrix();
    EXPECT_EQ(wick::wkAssertFailureCount(), failures + 3);
    // A standalone stack starts with no matrices, unlike the three wmGL stacks. The refused pop
    // must leave the count at 0 rather than -1, and wm_mat4_stack_release must be called because
    // the stack is local.
    wm_mat4_stack stack;
    wm_mat4_stack_initialize(&stack);
    wm_mat4_stack_pop(&stack);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(wick::wkAssertFailureCount(), failures + 4);
    wm_mat4_stack_release(&stack);
    EXPECT_EQ(stack.stack, nullptr);

    // Operations on a stack that unbalanced pops emptied are refused, not
    // read out of bounds.
    wmGLLoadIdentity();  // first use: three fresh stacks
    // Removing the last matrix is itself allowed and counts no failure. The two further failures
    // come from the push and the translate that follow, one each.
    wmGLPopMatrix();     // the model-view stack is now empty
    wmGLPushMatrix();
    wmGLTranslatef(1, 1, 1);
    EXPECT_EQ(wmGLGetStack(WM_GL_MODELVIEW)->item_count, 0);
    EXPECT_EQ(wmGLGetStack(WM_GL_MODELVIEW)->top, nullptr);
    EXPECT_EQ(wick::wkAssertFailureCount(), failures + 6);
}
