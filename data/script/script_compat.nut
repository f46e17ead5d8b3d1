// Adapts a script written for an older script interface to the current one. The current
// interface keeps every older call, so there is nothing to adapt yet.

function compat(version) {}
