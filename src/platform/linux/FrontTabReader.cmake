# Sources of the accessibility-bus front-tab reader.
