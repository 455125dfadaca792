#pragma once
// The module's units; SampleModule.cpp runs them in this order.
class TComServer;

void SampleUnit_Initialize(TComServer& server);
void SampleUnit_Finalize(TComServer& server);
void SampleExtendedUnit_Initialize(TComServer& server);
void SampleExtendedUnit_Finalize(TComServer& server);
