# ask takes its answer from the next line.
ask Name? first last
John Smith
print $first $last
ask Name? first
a b c
Jane
print $first
ask Prompt\\ answer
yes
print $answer
ask only
quit
