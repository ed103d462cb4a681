// The shared precompiled header is made through this otherwise empty file.
