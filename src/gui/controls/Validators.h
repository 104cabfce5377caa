#pragma once

/// Registers ValueValidator, IpAddressValidator, LocaleIntValidator and LocaleDoubleValidator as
/// creatable QML types of "Validators" 1.0.
void registerValidators();
