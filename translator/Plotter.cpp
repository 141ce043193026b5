/*
 * Holds the paper table and two derived values: a paper's hard-clip window rounded to integers,
 * and the user scaling that maps the SC range onto the span from P1 to P2.
 */
#include "Plotter.h"

const PaperRow PaperTable[5] = {
    {{-22100, -15620}, {22100, 15620}, {-22700, -16220, 22700, 16220}, {-22700, -16220}},
    {{-15140, -10680}, {15140, 10680}, {-15740, -11280, 15740, 11280}, {-15740, -11280}},
    {{-10680, -6720}, {10680, 6720}, {-11280, -7320, 11280, 7320}, {-11280, -7320}},
    {{170, 602}, {15370, 10602}, {0, 0, 16158, 11040}, {0, 0}},
    {{603, 521}, {10603, 7721}, {0, 0, 11040, 7721}, {0, 0}},
};

ClipRect HardClipWindow(const PaperRow& paper) {
    const FloatRect& limits = paper.HardClipLimits;
    return {RoundCoord(limits.xmin), RoundCoord(limits.ymin), RoundCoord(limits.xmax), RoundCoord(limits.ymax)};
}

void ComputeUserScaling(PlotterState& p) {
    // The factor is the plotter span over the user span, computed in double and stored as float,
    // and the offset places UserMin on P1. With P1.x 100, P2.x 1100 and user range 0..100, the
    // factor is 10 and the offset 100.
    p.UserFactor.x =
        static_cast<float>((static_cast<double>(p.P2.x) - p.P1.x) / (static_cast<double>(p.UserMax.x) - p.UserMin.x));
    p.UserFactor.y =
        static_cast<float>((static_cast<double>(p.P2.y) - p.P1.y) / (static_cast<double>(p.UserMax.y) - p.UserMin.y));
    p.UserOffset.x = static_cast<float>(p.P1.x - static_cast<double>(p.UserFactor.x) * p.UserMin.x);
    p.UserOffset.y = static_cast<float>(p.P1.y - static_cast<double>(p.UserFactor.y) * p.UserMin.y);
}
