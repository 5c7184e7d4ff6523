// entry points under construction
