/*
 * Turns linear tween progress into eased progress and gives each curve a printable name. ApplyEase
 * settles the two ends itself and hands the open range between them to one of tweeny's easing
 * functions through Run. EaseName mirrors the same list of cases, so a new curve needs an entry in
 * both switches. Nothing here keeps state, so results depend only on the arguments.
 */
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>

namespace Platform {

namespace {

// A template because tweeny gives each curve a type of its own with no common base; the switch
// below therefore picks the curve by naming it in a separate call.
template <typename Curve>
float Run(const Curve& curve, float progress) {
    // Running from 0 to 1 makes the result the eased fraction itself, which a caller can apply to
    // any pair of values. The float ends also keep tweeny's arithmetic in float.
    return curve.run(progress, 0.0f, 1.0f);
}

}  // namespace

// Answers 0 for a NaN progress, because the first test is written as a negated comparison and NaN
// fails every comparison. Written as progress <= 0, NaN would slip through to the curves.
float ApplyEase(Ease ease, float progress) {
    // The exponential curves only come within 2^-10 of their ends; a finished tween must sit
    // exactly on its end value and a restarted one exactly on its start.
    if (!(progress > 0.0f)) return 0.0f;
    // From here on progress lies strictly between 0 and 1, so the curves never see an input
    // outside their range; positive infinity also ends here.
    if (progress >= 1.0f) return 1.0f;

    using E = tweeny::easing;
    // There is no default case, so a compiler that checks enum switches can point out a curve
    // missing here.
    switch (ease) {
        case Ease::Linear:
            return Run(E::linear, progress);
        case Ease::InSine:
            return Run(E::sinusoidalIn, progress);
        case Ease::OutSine:
            return Run(E::sinusoidalOut, progress);
        case Ease::InOutSine:
            return Run(E::sinusoidalInOut, progress);
        // The three variants differ in where they are slow: at progress 0.5 InQuad gives 0.25 and
        // OutQuad 0.75, while InOutQuad gives 0.125 at 0.25 and passes 0.5 at the middle.
        case Ease::InQuad:
            return Run(E::quadraticIn, progress);
        case Ease::OutQuad:
            return Run(E::quadraticOut, progress);
        case Ease::InOutQuad:
            return Run(E::quadraticInOut, progress);
        case Ease::InCubic:
            return Run(E::cubicIn, progress);
        case Ease::OutCubic:
            return Run(E::cubicOut, progress);
        case Ease::InOutCubic:
            return Run(E::cubicInOut, progress);
        case Ease::InQuart:
            return Run(E::quarticIn, progress);
        case Ease::OutQuart:
            return Run(E::quarticOut, progress);
        case Ease::InOutQuart:
            return Run(E::quarticInOut, progress);
        case Ease::InQuint:
            return Run(E::quinticIn, progress);
        case Ease::OutQuint:
            return Run(E::quinticOut, progress);
        case Ease::InOutQuint:
            return Run(E::quinticInOut, progress);
        case Ease::InExpo:
            return Run(E::exponentialIn, progress);
        case Ease::OutExpo:
            return Run(E::exponentialOut, progress);
        case Ease::InOutExpo:
            return Run(E::exponentialInOut, progress);
        case Ease::InCirc:
            return Run(E::circularIn, progress);
        case Ease::OutCirc:
            return Run(E::circularOut, progress);
        case Ease::InOutCirc:
            return Run(E::circularInOut, progress);
        // The result is passed on unclamped, since leaving 0 to 1 is the point of this family:
        // InBack at 0.5 gives about -0.088. Code that uses the eased value must cope with that.
        case Ease::InBack:
            return Run(E::backIn, progress);
        case Ease::OutBack:
            return Run(E::backOut, progress);
        case Ease::InOutBack:
            return Run(E::backInOut, progress);
        case Ease::InElastic:
            return Run(E::elasticIn, progress);
        case Ease::OutElastic:
            return Run(E::elasticOut, progress);
        case Ease::InOutElastic:
            return Run(E::elasticInOut, progress);
        case Ease::InBounce:
            return Run(E::bounceIn, progress);
        case Ease::OutBounce:
            return Run(E::bounceOut, progress);
        case Ease::InOutBounce:
            return Run(E::bounceInOut, progress);
    }
    // Reached only by a value that is no enumerator, such as an integer above 30 cast to Ease; it
    // then moves linearly.
    return progress;
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    // Keeps the result non-null for a value outside the enum, so it can go straight into a
    // formatted message.
    return "unknown ease";
}

}  // namespace Platform
