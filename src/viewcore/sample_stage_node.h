#pragma once
// Places a node and its links on the diagram as the arms of a junction, for the stage pictures'
// tests and benchmarks: each major link comes in towards the node from its own direction, evenly
// spread round the circle, its stop line (the line's start) just outside the node's circle.
class CKelvorNode;

void LayOutSampleJunction(CKelvorNode& node, double centreX, double centreY, double armLength = 500);
