#pragma once
// Makes the host's controls known to form descriptions; runs once, before any form is read.
void RegisterHostControlClasses();
