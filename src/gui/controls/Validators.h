#pragma once

/// Registers ValueValidator and IpAddressValidator as creatable QML types of "Validators" 1.0.
void registerValidators();
