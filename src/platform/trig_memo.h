#pragma once
// The arc tangent, sine and cosine remembered by their arguments. A diagram asks for the same
// bearings of the same lines at every drawing (a link's bearing for its texts, its arrowhead and
// its stop line), and the library spends some hundred instructions on each. The values are the
// library's own, so what is drawn is unchanged. Each thread has its own small table.
namespace kelvor {

double Atan2Of(double y, double x);
// Both of the angle (radians).
void SinCosOf(double radians, double& sine, double& cosine);

}  // namespace kelvor
