#pragma once
// The strip just ahead of a head that a dash would cut through: the points whose distance
// along the heading lies in (0, reach] and whose distance off it is under halfWidth.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "arena/game_obj.h"
#include "engine/core/math.h"

class DashCorridor {
public:
    // fwd: the unit heading at `from`.
    DashCorridor(engine::Vec2 from, engine::Vec2 fwd, float reach, float halfWidth)
        : _from(from), _fwd(fwd), _reach(reach), _halfWidth(halfWidth) {}

    bool contains(engine::Vec3 at) const {
        const engine::Vec2 rel = at.xy() - _from;
        const float along = engine::dot(rel, _fwd);
        if (along <= 0 || along > _reach) return false;
        const float side = std::fabs(rel.x * _fwd.y - rel.y * _fwd.x);
        return side < _halfWidth;
    }
    // Whether any of the poses lies inside: the same answer as contains() on each, for any
    // values (edges, infinities and NaN included).
    bool anyIn(const PartPose* poses, size_t count) const;

private:
    engine::Vec2 _from, _fwd;
    float _reach, _halfWidth;
#if defined(__GNUC__) && !defined(__clang__)
    typedef float v4f __attribute__((vector_size(16)));
    typedef int v4i __attribute__((vector_size(16)));
    static v4f all(float v) { return v4f{v, v, v, v}; }
    static v4f load(const PartPose& q) {  // x, y, z, scale
        static_assert(offsetof(PartPose, scale) == sizeof(float) * 3);
        v4f v;
        std::memcpy(&v, &q, sizeof v);
        return v;
    }
    v4f _x4 = all(_from.x), _y4 = all(_from.y), _fx4 = all(_fwd.x), _fy4 = all(_fwd.y);
    v4f _reach4 = all(_reach), _half4 = all(_halfWidth);
#endif
};

inline bool DashCorridor::anyIn(const PartPose* poses, size_t count) const {
    size_t i = 0;
#if defined(__GNUC__) && !defined(__clang__)
    // Four poses at a time, each lane doing contains()'s operations in its order.
    const v4i noSign = v4i{} + 0x7fffffff;
    for (; i + 4 <= count; i += 4) {
        const PartPose* q = poses + i;
        const v4f lo = __builtin_shuffle(load(q[0]), load(q[1]), v4i{0, 4, 1, 5});  // x0 x1 y0 y1
        const v4f hi = __builtin_shuffle(load(q[2]), load(q[3]), v4i{0, 4, 1, 5});
        const v4f rx = __builtin_shuffle(lo, hi, v4i{0, 1, 4, 5}) - _x4;
        const v4f ry = __builtin_shuffle(lo, hi, v4i{2, 3, 6, 7}) - _y4;
        const v4f along = rx * _fx4 + ry * _fy4;
        const v4f side = (v4f)((v4i)(rx * _fy4 - ry * _fx4) & noSign);
        const v4i in = ~(along <= 0.0f) & ~(along > _reach4) & (side < _half4);
#if defined(__SSE__)
        if (__builtin_ia32_movmskps((v4f)in)) return true;
#else
        if (in[0] | in[1] | in[2] | in[3]) return true;
#endif
    }
#endif
    for (; i < count; ++i)
        if (contains(poses[i].position)) return true;
    return false;
}
