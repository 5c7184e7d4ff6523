// host under construction
