/*
 * Checks the vector, rotation, matrix, rectangle, bounds, colour and angle helpers against values
 * that can be worked out by hand. The cases fix the conventions that callers rely on: the axis
 * order and signs of rotations, which edges are inclusive, what is clamped, and what degenerate
 * input gives. The tests share no state and can run in any order. Vectors and matrices are
 * compared with their own ==, which for Vector3 tolerates tiny differences.
 */
#include "util/math.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

TEST(MathTest, VectorOperations)
{
    Vector3 a{1, 2, 3}, b{4, 5, 6};
    EXPECT_EQ(a + b, (Vector3{5, 7, 9}));
    EXPECT_EQ(b - a, (Vector3{3, 3, 3}));
    EXPECT_EQ(a * 2.0f, (Vector3{2, 4, 6}));
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 32.0f);
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ((Vector3{3, 4, 0}).magnitude(), 5.0f);
    EXPECT_EQ((Vector3{0, 0, 9}).normalized(), Vector3::forward());
    EXPECT_EQ(Vector3{}.normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b); // clamped
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), (Vector3{7, 8, 9}));
    EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(27.0f));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), (Vector3{3, 0, 0}));
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f);
    // right x forward is (0, -1, 0), which points against the given axis, so the 90 degrees come
    // out negative.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90.0f);
    EXPECT_EQ(Vector3::Project({1, 1, 0}, {2, 0, 0}), (Vector3{1, 0, 0}));
    // Approximate equality as engines do.
    EXPECT_EQ((Vector3{1, 1, 1}), (Vector3{1 + 1e-6f, 1, 1}));
    EXPECT_FALSE((Vector3{1, 1, 1}) == (Vector3{1.001f, 1, 1}));

    Vector2 v{3, 4};
    EXPECT_FLOAT_EQ(v.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f);
    EXPECT_EQ(Vector2::ClampMagnitude(v, 1.0f), (Vector2{0.6f, 0.8f}));
    EXPECT_FLOAT_EQ(Vector4::Dot({1, 2, 3, 4}, {1, 1, 1, 1}), 10.0f);
}

TEST(MathTest, EulerAnglesRoundTrip)
{
    const Vector3 cases[] = {{0, 0, 0},   {30, 0, 0},    {0, 45, 0},  {0, 0, 60},
                             {10, 20, 30}, {80, 170, 300}, {330, 250, 10}, {45, 90, 45}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        // Compare the rotations and not the angles, because different Euler triples can describe
        // the same rotation.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_TRUE(q == back) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_EQ(Quaternion::Euler(10, 20, 30).eulerAngles(), (Vector3{10, 20, 30}));
    EXPECT_EQ(Quaternion::Euler(-90, 0, 0).eulerAngles(), (Vector3{270, 0, 0}));
    // Z, then X, then Y: a roll followed by a pitch differs from the reverse.
    Vector3 v = Quaternion::Euler(90, 0, 90) * Vector3::right();
    // Z turns right (1, 0, 0) into (0, 1, 0), then X turns that into (0, 0, 1); X first would
    // leave right unchanged and end at (0, 1, 0).
    EXPECT_EQ(v, (Vector3{0, 0, 1}));
}

TEST(MathTest, QuaternionRotations)
{
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_EQ(yaw * Vector3::forward(), Vector3::right());
    EXPECT_EQ(Quaternion::Inverse(yaw) * Vector3::right(), Vector3::forward());
    EXPECT_TRUE(yaw * Quaternion::Inverse(yaw) == Quaternion::identity());
    EXPECT_TRUE(yaw * yaw == Quaternion::AngleAxis(180, Vector3::up()));
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::identity(), yaw), 90.0f);
    float angle;
    Vector3 axis;
    yaw.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90.0f, 1e-3f);
    EXPECT_EQ(axis, Vector3::up());

    Quaternion look = Quaternion::LookRotation({1, 0, 0});
    EXPECT_EQ(look * Vector3::forward(), Vector3::right());
    EXPECT_EQ(look * Vector3::up(), Vector3::up());
    // The view direction is parallel to the world up axis here, so another up hint has to be
    // passed.
    Quaternion down = Quaternion::LookRotation({0, -1, 0}, Vector3::forward());
    EXPECT_EQ(down * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up(),
              Vector3::right());
    // Opposite directions have a zero cross product, so the rotation axis is not unique; the check
    // looks just at where up lands.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(),
              Vector3::down());
    EXPECT_TRUE(Quaternion::Slerp(Quaternion::identity(), yaw, 0.5f) ==
                Quaternion::AngleAxis(45, Vector3::up()));
}

TEST(MathTest, MatrixTRSInverseAndPoints)
{
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale gives (0, 0, 2), the yaw (2, 0, 0) and the translation (3, 2, 3); MultiplyVector below
    // leaves out the translation.
    EXPECT_EQ(m.MultiplyPoint3x4({0, 0, 1}), (Vector3{3, 2, 3}));
    EXPECT_EQ(m.MultiplyVector({0, 0, 1}), (Vector3{2, 0, 0}));
    EXPECT_EQ(m.inverse().MultiplyPoint({3, 2, 3}), (Vector3{0, 0, 1}));
    EXPECT_EQ(m * m.inverse(), Matrix4x4::identity());
    EXPECT_FLOAT_EQ(m.determinant(), 8.0f);
    EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).inverse(), Matrix4x4::zero()); // singular
    EXPECT_EQ(Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Scale({2, 2, 2}),
              Matrix4x4::TRS({1, 0, 0}, Quaternion::identity(), {2, 2, 2}));
    EXPECT_EQ(m.transpose().transpose(), m);
    EXPECT_NEAR(Matrix4x4::Perspective(90, 1, 1, 100).MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f);
}

TEST(MathTest, RectBoundsAndColours)
{
    Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 5})); // max edges exclusive
    EXPECT_TRUE(r.Overlaps({9, 4, 5, 5}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));
    EXPECT_EQ(r.center(), (Vector2{5, 2.5f}));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 3, 5), (Rect{1, 2, 2, 3}));
    RectOffset pad{1, 2, 3, 4};
    // Width grows by 1 + 2 and height by 3 + 4, while the origin moves by the first and third
    // values.
    EXPECT_EQ(pad.Add(r), (Rect{-1, -3, 13, 12}));
    EXPECT_EQ(pad.Remove(pad.Add(r)), r);

    // The second value is the half size: this box spans -1 to 1, and its max corner counts as
    // inside, unlike the max edges of Rect.
    Bounds b{{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
    EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
    EXPECT_EQ(b.center, (Vector3{1, 0, 0}));
    // This box spans 3 to 5 in x and touches b at 3, which counts as intersecting; the next one
    // starts at 4.5.
    EXPECT_TRUE(b.Intersects(Bounds{{4, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(b.Intersects(Bounds{{5, 0, 0}, {0.5f, 1, 1}}));
    EXPECT_FLOAT_EQ(b.SqrDistance({5, 0, 0}), 4.0f);

    Color32 c = Color32::FromColor({1, 0.5f, 0, 2});
    // 0.5 * 255 is 127.5 and rounds to 128; the alpha of 2 is clamped to 255.
    EXPECT_EQ(c, (Color32{255, 128, 0, 255}));
    EXPECT_EQ(c.ToColor(), (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Repeat(-1, 360), 359.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10, 20, 15), 0.5f);
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
}

} // namespace
} // namespace stage
