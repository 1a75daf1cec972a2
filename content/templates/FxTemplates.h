#pragma once
// The pool manager's template ("PoolManager") with its pools, and the pooled effects:
// "FX Impact Projectile", where a projectile ends (its flash, light and sound).
namespace content {

void RegisterFxTemplates();

}  // namespace content
