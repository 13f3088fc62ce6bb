// Replaced by the first Qt service of the platform layer.
