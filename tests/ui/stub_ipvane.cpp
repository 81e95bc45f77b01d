// An IP location library without its export.

int IpvaneStubPlaceholder() { return 0; }
