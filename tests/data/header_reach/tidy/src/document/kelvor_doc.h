/*
 * Declares the network class without its definition, so includers can only hold pointers or
 * references to it.
 */
#pragma once
#include "document/change_hints.h"

class CKelvorNetwork;
