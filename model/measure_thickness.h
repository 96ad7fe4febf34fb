// How close the knot comes to itself: the thickness (smallest distance
// between two non-adjacent cylinders whose projections along one of them
// overlap), the same between the last component and the rest of a link,
// and the sum of the distances of all cylinder pairs.
#pragma once

struct ThicknessSearch {
    double minimum = 1e18;  // reset before each search
    int from_bead = -1;     // the beads that start the closest pair
    int to_bead = -1;
    double from_point[3] = {};  // closest point on each of the two cylinders
    double to_point[3] = {};
    double distance_sum = 0;
};
extern ThicknessSearch thickness_search;

// 1e18 when no pair qualifies.
double knot_thickness();
double link_thickness();
double inverse_thickness();
