# Chosen files and the chosen-texts file.
