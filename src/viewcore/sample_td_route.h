#pragma once
// A made-up time-distance route of any length for the time-distance views' tests and
// benchmarks: one made-up signalled node per route link (the route takes each node's first
// link), consecutive route links joined by link connectors with cruise times, link lengths that
// vary along the route, node offsets spread over the cycle; optionally every so many route links
// unsignalled and nodes double-cycled.
class CKelvorNetwork;
class CTDRoute;

struct CSampleTDRouteShape {
  int linkCount = 3;
  int firstNodeNumber = 1;      // nodes are numbered on from here
  int firstLinkNumber = 101;    // each node's links are numbered on from here, ten apart
  int cycleTime = 60;
  int unsignalledEvery = 0;     // every n-th route link (from the second) is an unsignalled link; 0 none
  int doubleCycledEvery = 0;    // every n-th signalled node (from the first) is double-cycled; 0 none
};

// Builds the links, nodes and connectors in the network's first flow group (made when there is
// none), appends the route and makes that flow group current. The route's links are
// firstLinkNumber + 10 i.
CTDRoute* BuildSampleTDRoute(CKelvorNetwork& network, const CSampleTDRouteShape& shape);
