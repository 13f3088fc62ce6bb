unit AppStrings;

{ Texts the user sees are kept together here; the constants below them
  are file names, keys and formats that stay the same in every language. }

interface

resourcestring
  SAppTitle = 'Invoice Desk';
  SInvoiceCountOne = '1 invoice';
  SInvoiceCount = '%d invoices';
  SConfirmDelete = 'Delete invoice %s?';
  SConfirmDeleteMany = 'Delete the %d selected invoices?';
  SOverdueReminder = '%d invoices are overdue.'#13#10 +
    'Do you want to see them now?';
  SCannotOpen = 'Could not open the database "%s".';
  SCannotSave = 'Could not save invoice %0:s:'#13#10'%1:s';
  SNoCustomer = 'Please enter the customer''s name.';
  SBadAmount = '''%s'' is not a valid amount.';
  SBadDueDate = 'The due date must not be before the invoice date.';
  SOverdueOne = 'Overdue by 1 day';
  SOverdue = 'Overdue by %d days';
  SStatusDraft = 'Draft';
  SStatusOpen = 'Open';
  SStatusPaid = 'Paid';
  SLoaded = 'Loaded %0:d invoices from %1:s';
  STotal = 'Total open: %s';
  SExportDone = '%0:d invoices were exported to'#13#10'%1:s';
  SNoHelp = 'There is no help for "%s" yet.';
  SVersion = 'Version %s';
  SCopyright = 'Copyright © 2026 Fictional Software';
  SAmountHint = 'Net amount in € or in the customer''s currency';
  SCsvFilter = 'Comma-separated values (*.csv)|*.csv|All files (*.*)|*.*';

const
  AppVersion = '1.0';
  RegKey = 'Software\Fictional Software\Invoice Desk\1.0';
  RegDatabase = 'Database';
  DefaultDatabase = 'invoices.mdb';
  MoneyFormat = '#,##0.00';
  IsoDate = 'yyyy-mm-dd';
  NumberFormat = 'INV-%.5d';
  CsvSeparator = ';';

implementation

end.
